#include "app/Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <fcntl.h>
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

} // namespace

void PrepareProcess()
{
    // A drive without its disk must surface as a file that does not open, not as a dialog
    // waiting for someone to click it in the middle of a batch run.
    SetErrorMode(SEM_FAILCRITICALERRORS);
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
bool ErrorsAreTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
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

} // namespace Tapscribe::Platform
