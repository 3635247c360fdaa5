#pragma once

#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <vector>

namespace Stars {

// One note of the map as the game's rating sees it: a hold spans start to end, a tap has
// end == start.
struct ManiaNote {
    double End = 0.0;
    std::int32_t Column = 0;
    // The start in whole milliseconds, by which the game orders the notes: the hit object's
    // time, as every note starts there.
    std::int32_t Key = 0;

    double Start() const { return Key; }
};

// The number of columns the game plays the map with.
std::int32_t ManiaColumns(const Osu::OsuBeatmap& beatmap);

// The map's notes in the order the game rates them: by start, and within a chord in the
// order the game's own (unstable) sort leaves them.
std::vector<ManiaNote> ManiaNotes(const Osu::OsuBeatmap& beatmap);

} // namespace Stars
