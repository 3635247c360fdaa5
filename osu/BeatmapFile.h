#pragma once

#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <istream>
#include <optional>

namespace Osu {

// Reads a beatmap file past a byte-order mark, as the game does. A UTF-16 file, which the game
// reads too, is read whole and made UTF-8 first; any other is read as it streams. Raises
// OsuException as ReadBeatmap does; whether the stream failed is the caller's to ask.
void ReadBeatmapFile(std::istream& file, OsuBeatmap& beatmap);

// The format version the file's first line declares, read from its start (the stream is left
// wherever that reading ends).
std::optional<std::uint32_t> DeclaredFormatVersion(std::istream& file);

} // namespace Osu
