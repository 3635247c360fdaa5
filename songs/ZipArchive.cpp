#include "songs/ZipArchive.h"

#include "songs/SongException.h"

namespace Tapscribe::Songs {

ZipArchive::ZipArchive(std::unique_ptr<std::istream> stream) : _Stream(std::move(stream))
{
    try {
        _Reader = std::make_unique<Archive::ZipReader>(*_Stream);
    } catch (const Archive::ArchiveException& error) {
        throw SongException(error.Message);
    }
    for (const Archive::ZipMember& member : _Reader->Members())
        _Members.push_back({member.Name, member.DeclaredSize, member.Modified, member.Crc});
}

void ZipArchive::Read(std::size_t member, std::uint64_t limit, const ChunkSink& sink)
{
    try {
        _Reader->Read(member, limit, sink);
    } catch (const Archive::ArchiveException& error) {
        throw SongException(error.Message);
    }
}

namespace {

class ZipMemberBytes : public MemberBytes {
public:
    explicit ZipMemberBytes(std::unique_ptr<Archive::ZipReader::MemberReader> reader) : _Reader(std::move(reader)) {}
    std::size_t Read(char* buffer, std::size_t size) override
    {
        try {
            return _Reader->Read(buffer, size);
        } catch (const Archive::ArchiveException& error) {
            throw SongException(error.Message);
        }
    }

private:
    std::unique_ptr<Archive::ZipReader::MemberReader> _Reader;
};

} // namespace

std::unique_ptr<MemberBytes> ZipArchive::Open(std::size_t member, std::uint64_t limit)
{
    try {
        return std::make_unique<ZipMemberBytes>(_Reader->Open(member, limit));
    } catch (const Archive::ArchiveException& error) {
        throw SongException(error.Message);
    }
}

} // namespace Tapscribe::Songs
