/*
 * Presents a zip reader as a song's archive and turns its ArchiveException into SongException,
 * both on opening and on reading, keeping the message.
 */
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
    // Copied in the reader's order, so Read can pass a member's number straight on.
    for (const Archive::ZipMember& member : _Reader->Members())
        _Members.push_back({member.Name, member.DeclaredSize, member.Modified});
}

void ZipArchive::Read(std::size_t member, std::uint64_t limit, const ChunkSink& sink)
{
    try {
        _Reader->Read(member, limit, sink);
    } catch (const Archive::ArchiveException& error) {
        throw SongException(error.Message);
    }
}

} // namespace Tapscribe::Songs
