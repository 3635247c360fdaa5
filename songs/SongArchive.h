#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Songs {

using ChunkSink = std::function<void(std::string_view chunk)>;

// A member's bytes, a piece at a time.
class MemberBytes {
public:
    virtual ~MemberBytes() = default;
    // Up to size bytes; 0 at the end. Raises as SongArchive::Read does.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// An archive of one song, as the song code reads it: whoever runs the songs supplies it
// (a zip file here, the bytes of a dropped file in a web page).
class SongArchive {
public:
    struct Member {
        std::string Name; // as the archive has it, bytes of any encoding
        std::uint64_t DeclaredSize = 0;
        std::optional<std::int64_t> Modified; // seconds since 1970, where the archive tells
        std::optional<std::uint32_t> Crc;     // of its bytes, where the archive tells
    };

    virtual ~SongArchive() = default;

    // In the archive's order.
    virtual const std::vector<Member>& Members() const = 0;

    // Hands the member's bytes to sink in chunks. Raises an Errors::Error with the reason when the
    // member is damaged, gives more bytes than it declares or declares more than limit.
    virtual void Read(std::size_t member, std::uint64_t limit, const ChunkSink& sink) = 0;
    // The member to read in pieces, checked as Read checks it. Only one member is read at a
    // time: the bytes go before another member is opened or read.
    virtual std::unique_ptr<MemberBytes> Open(std::size_t member, std::uint64_t limit) = 0;
};

} // namespace Tapscribe::Songs
