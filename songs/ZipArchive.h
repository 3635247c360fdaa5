#pragma once

#include "archive/ZipReader.h"
#include "songs/SongArchive.h"

#include <istream>
#include <memory>

namespace Tapscribe::Songs {

// A song's archive in a zip file, read from a stream that the archive keeps.
class ZipArchive : public SongArchive {
public:
    // Raises Archive::ArchiveException when the stream holds no readable zip.
    explicit ZipArchive(std::unique_ptr<std::istream> stream);

    const std::vector<Member>& Members() const override { return _Members; }
    void Read(std::size_t member, std::uint64_t limit, const ChunkSink& sink) override;
    std::unique_ptr<MemberBytes> Open(std::size_t member, std::uint64_t limit) override;

private:
    std::unique_ptr<std::istream> _Stream;
    std::unique_ptr<Archive::ZipReader> _Reader;
    std::vector<Member> _Members;
};

} // namespace Tapscribe::Songs
