#pragma once

#include "converter/TscConverterSettings.h"
#include "converter/bmson/BmsonTiming.h"
#include "osu/OsuBeatmap.h"

#include <vector>

namespace Tapscribe::_Detail {

// The scroll speeds of a .bms that shows slider velocity as speed (PlayerTiming): the
// game's velocity changes, as a bmson chart draws them; none without timing points or when
// inherited points are ignored.
std::vector<ScrollChange> ChartScrollChanges(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings);

// Every speed the changes use, ascending, each once: "#SCROLL01" is the slowest.
std::vector<double> ScrollSpeeds(const std::vector<ScrollChange>& changes);

} // namespace Tapscribe::_Detail
