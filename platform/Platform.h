#pragma once

// What differs between POSIX systems and Windows, and nothing else. PlatformPosix.cpp and
// PlatformWindows.cpp implement it; the build compiles the one for its target.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <string_view>
#include <vector>

namespace Tapscribe::Platform {

// Called first thing in main. Also makes SIGINT and SIGTERM (Ctrl+C on Windows) remove the
// run's temporary files (platform/TemporaryFiles.h) before the process ends as the signal ends it.
void PrepareProcess();

// Holds SIGINT and SIGTERM back from the calling thread while it makes a temporary file, so
// that their handler never runs in the middle of that on this thread; one that came meanwhile
// is handled on release. Nothing on Windows, whose handler runs on a thread of its own.
void HoldInterrupts();
void ReleaseInterrupts();

// Closes the descriptor and removes the file, from a signal's handler: system calls only.
void RemoveInterrupted(const char* path, int descriptor) noexcept;

// The arguments as the program reads them: on POSIX the bytes as given; on Windows the UTF-8
// form of the Unicode command line, since the narrow one loses every character that the ANSI
// code page lacks (a song folder named in Japanese, on most machines).
std::vector<std::string> Arguments(int argc, char* argv[]);

// Whether "/home/me/song.osu" is a path rather than an unknown slash option: on POSIX an
// absolute path begins with "/"; on Windows it begins with a drive letter or "\\".
extern const bool SlashBeginsPath;

// The file that a path from the command line names.
std::filesystem::path FilePath(const std::string& text);
// A path as the program's texts hold it, FilePath's inverse: UTF-8 on Windows.
std::string PathText(const std::filesystem::path& path);

// How many processors this process may run on, at least 1: those of its affinity where the
// system tells them (a process started under taskset or a container's CPU set), else all.
unsigned UsableCpus();

// Whether standard error is a terminal, where a progress line may update in place.
bool ErrorsAreTerminal();

// What a folder's entry is, a link not followed. On Windows a reparse point that stands for
// another name (a symbolic link or a junction) is a link too, as the system's own functions
// would follow it. Sets error when the entry cannot be examined.
enum class EntryType { File, Folder, Link, Other };
EntryType TypeOf(const std::filesystem::directory_entry& entry, std::error_code& error);

// The steps of platform/OutputFile, each as the system does it. Paths are as FilePath takes them;
// a descriptor is open for writing, in text mode unless made binary.
enum class Existing { None, RegularFile, Folder, Unwritable, Special };
std::string FollowLink(const std::string& path);
Existing Inspect(const std::string& path);
// A device or a pipe, written where it is. Returns -1 on failure.
int OpenInPlace(const std::string& path);
// A new file in the folder of target, with the permissions that target has (or that a new
// file would get), its path in name. Returns -1 on failure. binary: the bytes go as they are,
// with no line ends changed.
int CreateTemporaryBeside(const std::string& target, std::string& name, bool binary = false);
bool WriteAll(int descriptor, std::string_view text);
// A file opened to read its bytes, a link followed as any reader follows it; -1 on failure.
int OpenToRead(const std::string& path);
// Up to size bytes of from, from its byte at, appended to to as the system copies within itself
// (copy_file_range on Linux), never through this process's memory: gives how many, 0 at from's
// end. -1 where it has no such copy (Windows, WebAssembly, two kinds of file system) or it fails:
// nothing was appended then, and the caller copies the bytes itself.
std::int64_t CopyWithin(int from, std::uint64_t at, int to, std::uint64_t size);
// Whether CopyWithin may copy at all here: where it never does, no file is opened for it.
extern const bool CopiesWithin;
bool Close(int descriptor);
// Renames temporary over target, replacing it if it exists.
bool Replace(const std::string& temporary, const std::string& target);
void Remove(const std::string& path);

// A regular file's size and modification time (whole seconds since 1970, UTC), a link not
// followed: none for anything else, or when it cannot be examined.
struct FileStamp {
    std::uint64_t Size = 0;
    std::int64_t Modified = 0;
};
std::optional<FileStamp> StampOf(const std::string& path);
bool SetModified(const std::string& path, std::int64_t seconds);
// A text as a descriptor in text mode writes it: on Windows every LF becomes CR LF.
std::string WrittenText(std::string_view text);

} // namespace Tapscribe::Platform
