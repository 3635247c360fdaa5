#include "platform/Platform.h"

#include "platform/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Linux's own calls: the kernel's copy and the process's CPU set (not emscripten's, which has
// neither).
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define TAPSCRIBE_LINUX 1
#include <sched.h>
#endif

namespace Tapscribe::Platform {

namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The process's umask, read once before main: reading it means setting it, and while one job
// had set it to 0 for that, another's new folders and files were made open to all (or it read
// the 0 and kept it for the rest of the run).
const mode_t ProcessUmask = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}();

// A new file's mode as the umask leaves it, but never narrower than the owner's reading and
// writing, which the temporary file already had: a chart its owner cannot open is of no use.
// (WebAssembly's C library starts with a umask of 0777.)
mode_t NewFileMode()
{
    return (0666 & ~ProcessUmask) | 0600;
}

} // namespace

namespace {

// Both signals are held back while the handler runs on its thread, and a second one on another
// thread waits in RemoveAll until the files are gone. Then the signal, raised again with its
// default action and pending until the handler returns, ends the process as it would have.
void OnInterrupt(int signal)
{
    TemporaryFiles::RemoveAll();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void PrepareProcess()
{
    // A file-size limit must surface as a failed write, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction interrupt {};
    interrupt.sa_handler = OnInterrupt;
    sigemptyset(&interrupt.sa_mask);
    sigaddset(&interrupt.sa_mask, SIGINT);
    sigaddset(&interrupt.sa_mask, SIGTERM);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        // A signal that the shell ignores (a job started in the background) stays ignored.
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            sigaction(signal, &interrupt, nullptr);
    }
}

namespace {

void MaskInterrupts(int how)
{
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    pthread_sigmask(how, &interrupts, nullptr);
}

} // namespace

void HoldInterrupts()
{
    MaskInterrupts(SIG_BLOCK);
}

void ReleaseInterrupts()
{
    MaskInterrupts(SIG_UNBLOCK);
}

void RemoveInterrupted(const char* path, int) noexcept
{
    unlink(path);
}

std::vector<std::string> Arguments(int argc, char* argv[])
{
    return {argv, argv + argc};
}

const bool SlashBeginsPath = true;

std::filesystem::path FilePath(const std::string& text)
{
    return text;
}

std::string PathText(const std::filesystem::path& path)
{
    return path.string();
}

unsigned UsableCpus()
{
#ifdef TAPSCRIBE_LINUX
    cpu_set_t usable;
    CPU_ZERO(&usable);
    // A machine of more CPUs than the set holds is told by EINVAL: all of them, then.
    if (sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0)
        return static_cast<unsigned>(CPU_COUNT(&usable));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// A terminal is a character device as well. emscripten's isatty holds for every standard
// stream, redirected or not, while its fstat sees none of them: there, progress lines are never
// drawn, rather than drawn into a file or a pipe.
bool ErrorsAreTerminal()
{
    struct stat status {};
    return isatty(STDERR_FILENO) == 1 && fstat(STDERR_FILENO, &status) == 0 && S_ISCHR(status.st_mode);
}

// The entry's type as the folder's listing gave it, where the system gives one: no call per entry.
EntryType TypeOf(const std::filesystem::directory_entry& entry, std::error_code& error)
{
    const std::filesystem::file_status status = entry.symlink_status(error);
    if (std::filesystem::is_symlink(status))
        return EntryType::Link;
    if (std::filesystem::is_regular_file(status))
        return EntryType::File;
    return std::filesystem::is_directory(status) ? EntryType::Folder : EntryType::Other;
}

std::string FollowLink(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

Existing Inspect(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return Existing::None;
    if (S_ISDIR(status.st_mode))
        return Existing::Folder;
    if (!S_ISREG(status.st_mode))
        return Existing::Special;
    return access(path.c_str(), W_OK) == 0 ? Existing::RegularFile : Existing::Unwritable;
}

int OpenInPlace(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

// POSIX writes every file as bytes.
int CreateTemporaryBeside(const std::string& target, std::string& name, bool)
{
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    std::string pattern = FolderOf(target) + "/.tapscribe-XXXXXX";
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    name = pattern;
    fchmod(descriptor, exists ? (existing.st_mode & 07777) : NewFileMode());
    return descriptor;
}

bool WriteAll(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int OpenToRead(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

#ifdef TAPSCRIBE_LINUX
const bool CopiesWithin = true;
#else
const bool CopiesWithin = false;
#endif

std::int64_t CopyWithin([[maybe_unused]] int from, [[maybe_unused]] std::uint64_t at, [[maybe_unused]] int to,
                        [[maybe_unused]] std::uint64_t size)
{
#ifdef TAPSCRIBE_LINUX
    // The kernel takes at most about 2 GiB a call, and an offset that fits its own type.
    constexpr std::uint64_t Largest = std::uint64_t{1} << 30;
    if (at > static_cast<std::uint64_t>(INT64_MAX) - Largest)
        return -1;
    auto offset = static_cast<off64_t>(at);
    for (;;) {
        const ssize_t copied = copy_file_range(from, &offset, to, nullptr, static_cast<std::size_t>(std::min(size, Largest)), 0);
        // A file that the kernel makes up as it is read (as /proc's are) may copy nothing from
        // its start: read, it tells whether it is empty.
        if (copied == 0 && at == 0)
            return -1;
        if (copied >= 0)
            return copied;
        if (errno != EINTR)
            return -1;
    }
#else
    return -1;
#endif
}

bool Close(int descriptor)
{
    return close(descriptor) == 0;
}

bool Replace(const std::string& temporary, const std::string& target)
{
    return rename(temporary.c_str(), target.c_str()) == 0;
}

void Remove(const std::string& path)
{
    unlink(path.c_str());
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtime)};
}

bool SetModified(const std::string& path, std::int64_t seconds)
{
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string WrittenText(std::string_view text)
{
    return std::string(text);
}

} // namespace Tapscribe::Platform
