#pragma once

#include "osu/OsuBeatmap.h"

#include <istream>

namespace Osu {

// Reads one .osu beatmap from the stream into beatmap, replacing what it held; strict about
// structure, lenient about numbers. Raises OsuException on the first rejected line. Whether
// the stream itself failed is the caller's to ask.
void ReadBeatmap(std::istream& stream, OsuBeatmap& beatmap);

} // namespace Osu
