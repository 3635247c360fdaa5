#pragma once

#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <istream>

namespace Osu::_Detail {

// Reads one .osu beatmap; strict about structure, lenient about numbers.
// Raises OsuException on the first rejected line.
class OsuBeatmapReader {
public:
    std::istream& operator()(std::istream& stream, OsuBeatmap& beatmap);

    std::uint16_t FormatVersion = 12;
};

} // namespace Osu::_Detail
