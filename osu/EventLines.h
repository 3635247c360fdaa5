#pragma once

#include "osu/OsuBeatmap.h"

#include <string_view>
#include <vector>

namespace Osu::_Detail {

// Reads one line of [Events] into beatmap. fields is working storage kept across lines, so
// that cutting a line does not allocate. Raises OsuException on a line it rejects.
void ReadEventLine(std::string_view line, OsuBeatmap& beatmap, std::vector<std::string_view>& fields);

} // namespace Osu::_Detail
