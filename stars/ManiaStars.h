#pragma once

#include "osu/OsuBeatmap.h"

namespace Stars {

// The map's osu!mania star rating as the game rates it (no mods, clock rate 1); 0 for a map
// without hit objects. Computed from the model, whose whole-number positions and times are
// the game's for every map the reader accepts, save what the model drops (see the .cpp).
double ManiaStarRating(const Osu::OsuBeatmap& beatmap);

} // namespace Stars
