#include "songs/EntryBytes.h"

#include "songs/SongException.h"

#include <algorithm>

namespace Tapscribe::Songs {

StreamByteSource::StreamByteSource(std::unique_ptr<std::istream> stream) : _Stream(std::move(stream))
{
    _Stream->seekg(0, std::ios::end);
    const std::streamoff end = _Stream->tellg();
    if (!*_Stream || end < 0)
        throw SongException("the file cannot be read");
    _Size = static_cast<std::uint64_t>(end);
    _Stream->seekg(0);
}

std::size_t StreamByteSource::Read(char* buffer, std::size_t size)
{
    _Stream->read(buffer, static_cast<std::streamsize>(size));
    const auto read = static_cast<std::size_t>(_Stream->gcount());
    if (_Stream->bad())
        throw SongException("the file cannot be read");
    _Stream->clear();
    _Position += read;
    return read;
}

void StreamByteSource::Seek(std::uint64_t offset)
{
    _Stream->clear();
    _Stream->seekg(static_cast<std::streamoff>(std::min(offset, _Size)));
    if (!*_Stream)
        throw SongException("the file cannot be read");
    _Position = std::min(offset, _Size);
}

MemberByteSource::MemberByteSource(SongArchive& archive, std::size_t member, std::uint64_t size)
    : _Archive(archive), _Member(member), _Size(size)
{
}

std::size_t MemberByteSource::Read(char* buffer, std::size_t size)
{
    _Reach(_Wanted);
    std::size_t read = 0;
    // A member's reader gives at most a piece at a time: as many as fill the buffer.
    while (read < size) {
        const std::size_t piece = _Bytes->Read(buffer + read, size - read);
        if (piece == 0)
            break;
        read += piece;
    }
    _Position += read;
    _Wanted = _Position;
    return read;
}

void MemberByteSource::_Reach(std::uint64_t offset)
{
    if (!_Bytes || offset < _Position) {
        _Bytes.reset(); // the archive reads one member at a time
        _Bytes = _Archive.Open(_Member, _Size);
        _Position = 0;
    }
    _Passed.resize(std::size_t{1} << 16);
    while (_Position < offset) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(_Passed.size(), offset - _Position));
        const std::size_t piece = _Bytes->Read(_Passed.data(), want);
        if (piece == 0)
            break; // past the end: the next read gives nothing
        _Position += piece;
    }
}

} // namespace Tapscribe::Songs
