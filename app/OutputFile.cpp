#include "app/OutputFile.h"

#include "converter/TscException.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tapscribe {

namespace {

std::string FollowLink(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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

} // namespace

OutputFile::OutputFile(std::string path) : _Path(std::move(path)), _Target(FollowLink(_Path))
{
    struct stat existing {};
    const bool exists = stat(_Target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw TscException("Could not open file at " + _Path);
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe cannot be replaced; write into it directly.
        _Descriptor = open(_Target.c_str(), O_WRONLY | O_CLOEXEC);
        if (_Descriptor < 0)
            throw TscException("Could not open file at " + _Path);
        return;
    }
    if (exists && access(_Target.c_str(), W_OK) != 0)
        throw TscException("Could not open file at " + _Path);

    std::string pattern = FolderOf(_Target) + "/.tapscribe-XXXXXX";
    _Descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (_Descriptor < 0)
        throw TscException("Could not open file at " + _Path);
    _Temporary = pattern;
    // The replacement keeps the permissions of the file it replaces.
    fchmod(_Descriptor, exists ? (existing.st_mode & 07777) : NewFileMode());
}

OutputFile::~OutputFile()
{
    if (_Descriptor >= 0)
        close(_Descriptor);
    if (!_Temporary.empty())
        unlink(_Temporary.c_str());
}

void OutputFile::Commit(std::string_view text)
{
    if (!WriteAll(_Descriptor, text))
        _Fail();
    const int descriptor = _Descriptor;
    _Descriptor = -1;
    if (close(descriptor) != 0)
        _Fail();
    if (!_Temporary.empty()) {
        if (rename(_Temporary.c_str(), _Target.c_str()) != 0)
            _Fail();
        _Temporary.clear();
    }
}

void OutputFile::_Fail()
{
    throw TscException("Could not write file at " + _Path);
}

} // namespace Tapscribe
