#include "platform/Platform.h"

#include "platform/TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <iostream>
#include <streambuf>
#include <thread>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <shellapi.h>

namespace Tapscribe::Platform {

namespace {

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.pop_back(); // the terminating null
    return text;
}

// Text mode: every line end written becomes CR LF, as Windows programs write them.
int OpenForWriting(const std::wstring& path, int creation, bool binary = false)
{
    const int content = binary ? _O_BINARY : _O_TEXT;
    return _wopen(path.c_str(), _O_WRONLY | content | _O_NOINHERIT | creation, _S_IREAD | _S_IWRITE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The bytes of text that end with whole UTF-8 characters: a character written in two parts
// is converted once its last byte has come.
std::size_t WholeCharacters(std::string_view text)
{
    std::size_t begin = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            begin = length > back ? text.size() - back : text.size();
            break;
        }
    }
    return begin;
}

// Standard error on a console, written to it as UTF-16. The console would read the bytes in
// its own code page (437 or 932 on most machines, seldom UTF-8) and garble every name that is
// not ASCII, a Japanese song's in each of its warnings.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : _Console(console) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            _Pending += traits_type::to_char_type(c);
        _Write();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        _Pending.append(text, static_cast<std::size_t>(count));
        _Write();
        return count;
    }

private:
    void _Write()
    {
        const std::size_t whole = WholeCharacters(_Pending);
        const std::wstring wide = Wide(_Pending.substr(0, whole));
        _Pending.erase(0, whole);
        DWORD written = 0;
        WriteConsoleW(_Console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }

    HANDLE _Console;
    std::string _Pending;
};

} // namespace

namespace {

// Ctrl+C, Ctrl+Break or the console's closing: the files go, then the default handler ends the
// process.
BOOL WINAPI OnInterrupt(DWORD)
{
    TemporaryFiles::RemoveAll();
    return FALSE;
}

} // namespace

void HoldInterrupts()
{
}

void ReleaseInterrupts()
{
}

// An open file cannot be removed on Windows: it is closed first.
void RemoveInterrupted(const char* path, int descriptor) noexcept
{
    if (descriptor >= 0)
        _close(descriptor);
    wchar_t wide[4096];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 4096) > 0)
        DeleteFileW(wide);
}

void PrepareProcess()
{
    SetConsoleCtrlHandler(OnInterrupt, TRUE);
    // A drive without its disk must surface as a file that does not open, not as a dialog
    // waiting for someone to click it in the middle of a batch run.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(errors)) {
        // Never destroyed: std::cerr is flushed once more after every other object is gone.
        std::cerr.rdbuf(new ConsoleBuffer(errors));
    }
}

std::vector<std::string> Arguments(int, char*[])
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

const bool SlashBeginsPath = false;

std::filesystem::path FilePath(const std::string& text)
{
    return Wide(text);
}

std::string PathText(const std::filesystem::path& path)
{
    return Utf8(path.c_str());
}

// A console, not any character device: _isatty also holds for NUL, and a run with its
// errors sent there would draw progress lines into it.
// The process's mask covers its own processor group; one that spans several (a machine of more
// than 64 processors) may run on all of them.
unsigned UsableCpus()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    USHORT groups[2] {};
    USHORT count = 2;
    if (GetProcessGroupAffinity(GetCurrentProcess(), &count, groups) && count == 1 &&
        GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool ErrorsAreTerminal()
{
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

// The C++ library's own symlink_status follows links on Windows, so the attributes are read
// here. Reparse points that do not stand for another name (a cloud file not yet downloaded, a
// deduplicated file) are files and folders like others. Wine marks a symbolic link to a
// folder as a reparse point without giving its tag: unknown, it is taken as a link.
EntryType TypeOf(const std::filesystem::directory_entry& entry, std::error_code& error)
{
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return EntryType::Other;
    }
    error.clear();
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(entry.path().c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
        const DWORD tag = search == INVALID_HANDLE_VALUE ? 0 : found.dwReserved0;
        if (tag == 0 || IsReparseTagNameSurrogate(tag))
            return EntryType::Link;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryType::Folder;
    return attributes & FILE_ATTRIBUTE_DEVICE ? EntryType::Other : EntryType::File;
}

// Symbolic links are rare on Windows and need a privilege to make; the rename below replaces
// the link itself.
std::string FollowLink(const std::string& path)
{
    return path;
}

Existing Inspect(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Existing::None;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Existing::Folder;
    return attributes & FILE_ATTRIBUTE_READONLY ? Existing::Unwritable : Existing::RegularFile;
}

int OpenInPlace(const std::string& path)
{
    return OpenForWriting(Wide(path), 0);
}

int CreateTemporaryBeside(const std::string& target, std::string& name, bool binary)
{
    std::filesystem::path temporary = FilePath(target);
    // Shared by the threads that write songs in parallel.
    static std::atomic<unsigned> attempt = 0;
    for (int tries = 0; tries < 100; ++tries) {
        wchar_t unique[64];
        std::swprintf(unique, 64, L".tapscribe-%lu-%u", GetCurrentProcessId(), attempt++);
        temporary.replace_filename(unique);
        const int descriptor = OpenForWriting(temporary.wstring(), _O_CREAT | _O_EXCL, binary);
        if (descriptor >= 0) {
            name = Utf8(temporary.c_str());
            return descriptor;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool WriteAll(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(text.size(), INT_MAX / 2));
        // In text mode the count is that of the bytes taken, before line ends are widened.
        const int written = _write(descriptor, text.data(), chunk);
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int OpenToRead(const std::string& path)
{
    return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// Copies go through large buffers instead: CopyFileW copies a whole file only, and a copy may
// leave a range out.
const bool CopiesWithin = false;

std::int64_t CopyWithin(int, std::uint64_t, int, std::uint64_t)
{
    return -1;
}

bool Close(int descriptor)
{
    return _close(descriptor) == 0;
}

bool Replace(const std::string& temporary, const std::string& target)
{
    return MoveFileExW(Wide(temporary).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void Remove(const std::string& path)
{
    DeleteFileW(Wide(path).c_str());
}

namespace {

// FILETIME counts 100 ns steps from 1601.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t SecondsBefore1970 = 11'644'473'600;

} // namespace

std::optional<FileStamp> StampOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    const std::uint64_t ticks =
        (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    return FileStamp{(std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                     static_cast<std::int64_t>(ticks / TicksPerSecond) - SecondsBefore1970};
}

bool SetModified(const std::string& path, std::int64_t seconds)
{
    if (seconds < -SecondsBefore1970 || seconds > INT64_MAX / TicksPerSecond - SecondsBefore1970)
        return false;
    const auto ticks = static_cast<std::uint64_t>((seconds + SecondsBefore1970) * TicksPerSecond);
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool set = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return set;
}

std::string WrittenText(std::string_view text)
{
    std::string written;
    written.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            written += '\r';
        written += c;
    }
    return written;
}

} // namespace Tapscribe::Platform
