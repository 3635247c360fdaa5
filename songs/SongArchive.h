#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Songs {

using ChunkSink = std::function<void(std::string_view chunk)>;

// An archive of one song, as the song code reads it: whoever runs the songs supplies it
// (a zip file here, the bytes of a dropped file in a web page).
class SongArchive {
public:
    struct Member {
        std::string Name; // as the archive has it, bytes of any encoding
        std::uint64_t DeclaredSize = 0;
        std::optional<std::int64_t> Modified; // seconds since 1970, where the archive tells
    };

    virtual ~SongArchive() = default;

    // In the archive's order.
    virtual const std::vector<Member>& Members() const = 0;

    // Hands the member's bytes to sink in chunks. Raises SongException with the reason when the
    // member is damaged, gives more bytes than it declares or declares more than limit.
    virtual void Read(std::size_t member, std::uint64_t limit, const ChunkSink& sink) = 0;
};

} // namespace Tapscribe::Songs
