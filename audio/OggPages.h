#pragma once

// The first logical stream (link) of an Ogg file, found by walking its page headers forward
// before any library sees a byte: where the link ends, and its first three packets, the Vorbis
// headers, each bounded in size. A stranger's chain of thousands of links, or a header packet
// of hundreds of megabytes, costs one forward pass over the page headers and no more.

#include "audio/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Audio {

struct OggLink {
    std::uint64_t End = 0; // past the link's last whole page
    std::optional<std::int64_t> LastGranule;
    std::string Identification; // the first packet
    std::string Setup;          // the third; the second, the comments, is only measured
};

// Real comment packets are a few kilobytes (cover art in one runs to hundreds); setup packets a
// few kilobytes.
constexpr std::uint64_t MaxHeaderPacket = 1 << 20;

// Raises AudioException when the bytes are no Ogg stream or a header packet is too large.
OggLink ScanFirstLink(ByteSource& bytes);

} // namespace Audio
