#include "songs/ZipArchive.h"

namespace Tapscribe::Songs {

ZipArchive::ZipArchive(std::unique_ptr<std::istream> stream) : _Stream(std::move(stream))
{
    _Reader = std::make_unique<Archive::ZipReader>(*_Stream);
    for (const Archive::ZipMember& member : _Reader->Members())
        _Members.push_back({member.Name, member.DeclaredSize, member.Modified, member.Crc});
}

void ZipArchive::Read(std::size_t member, std::uint64_t limit, const ChunkSink& sink)
{
    _Reader->Read(member, limit, sink);
}

namespace {

class ZipMemberBytes : public MemberBytes {
public:
    explicit ZipMemberBytes(std::unique_ptr<Archive::ZipReader::MemberReader> reader) : _Reader(std::move(reader)) {}
    std::size_t Read(char* buffer, std::size_t size) override
    {
        return _Reader->Read(buffer, size);
    }

private:
    std::unique_ptr<Archive::ZipReader::MemberReader> _Reader;
};

} // namespace

std::unique_ptr<MemberBytes> ZipArchive::Open(std::size_t member, std::uint64_t limit)
{
    return std::make_unique<ZipMemberBytes>(_Reader->Open(member, limit));
}

} // namespace Tapscribe::Songs
