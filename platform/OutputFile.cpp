#include "platform/OutputFile.h"

#include "platform/Platform.h"
#include "platform/TemporaryFiles.h"
#include "converter/TscException.h"

namespace Tapscribe {

OutputFile::OutputFile(std::string path, Content content, Links links)
    : _Path(std::move(path)), _Target(links == Links::Follow ? Platform::FollowLink(_Path) : _Path)
{
    switch (Platform::Inspect(_Target)) {
    case Platform::Existing::Folder:
    case Platform::Existing::Unwritable:
        throw TscException("Could not open file at " + _Path);
    case Platform::Existing::Special:
        if (links == Links::Replace)
            throw TscException("Could not open file at " + _Path);
        // A device or a pipe cannot be replaced; write into it directly.
        _Descriptor = Platform::OpenInPlace(_Target);
        if (_Descriptor < 0)
            throw TscException("Could not open file at " + _Path);
        return;
    case Platform::Existing::None:
    case Platform::Existing::RegularFile:
        break;
    }
    // The replacement keeps the permissions of the file it replaces.
    const TemporaryFiles::Making making;
    _Descriptor = Platform::CreateTemporaryBeside(_Target, _Temporary, content == Content::Binary);
    if (_Descriptor < 0)
        throw TscException("Could not open file at " + _Path);
    _Ticket = TemporaryFiles::Remember(_Temporary, _Descriptor);
}

// Forgotten only once removed: a signal in between still finds it.
OutputFile::~OutputFile()
{
    if (_Descriptor >= 0)
        Platform::Close(_Descriptor);
    if (_SourceDescriptor >= 0)
        Platform::Close(_SourceDescriptor);
    if (!_Temporary.empty())
        Platform::Remove(_Temporary);
    _ForgetTemporary();
}

void OutputFile::Write(std::string_view chunk)
{
    if (!Platform::WriteAll(_Descriptor, chunk))
        _Fail();
}

std::optional<std::uint64_t> OutputFile::AppendFrom(const std::string& source, std::uint64_t at, std::uint64_t size)
{
    if (!Platform::CopiesWithin)
        return std::nullopt;
    if (_SourceDescriptor < 0 || source != _Source) {
        if (_SourceDescriptor >= 0)
            Platform::Close(_SourceDescriptor);
        _Source = source;
        _SourceDescriptor = Platform::OpenToRead(source);
    }
    if (_SourceDescriptor < 0 || _Descriptor < 0)
        return std::nullopt;
    const std::int64_t copied = Platform::CopyWithin(_SourceDescriptor, at, _Descriptor, size);
    if (copied < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(copied);
}

void OutputFile::Commit()
{
    if (_SourceDescriptor >= 0)
        Platform::Close(_SourceDescriptor);
    _SourceDescriptor = -1;
    const int descriptor = _Descriptor;
    _Descriptor = -1;
    if (!Platform::Close(descriptor))
        _Fail();
    if (!_Temporary.empty()) {
        // Set before the rename, so that the file appears complete with it.
        if (_Modified)
            Platform::SetModified(_Temporary, *_Modified);
        if (!Platform::Replace(_Temporary, _Target))
            _Fail();
        _ForgetTemporary();
        _Temporary.clear();
    }
}

void OutputFile::_ForgetTemporary()
{
    if (_Ticket)
        TemporaryFiles::Forget(*_Ticket);
    _Ticket.reset();
}

void OutputFile::_Fail()
{
    throw TscException("Could not write file at " + _Path);
}

} // namespace Tapscribe
