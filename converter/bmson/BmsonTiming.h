#pragma once

// The timing points as the game plays them, which a .bmson chart follows to the millisecond:
// beat lengths held to the game's limits, points ordered by time, bar lines and slider
// velocity as the game draws them. The BMS side reads the same points as the beatmap writes
// them instead (bms/Tempos.h), since its charts are fixed byte for byte. Each is right for
// its format; they are kept apart on purpose.

#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Tapscribe::_Detail {

// A stretch of the beatmap under one uninherited timing point.
struct TimingSection {
    std::int32_t Time = std::numeric_limits<std::int32_t>::min();
    double BeatLength = 1000.0; // ms, within the game's limits
    std::uint16_t Meter = 4;    // beats a measure
    bool OmitFirstBarLine = false; // the game draws no bar line at the section's start
};

// The uninherited timing points as the game plays them: ordered by time, the later in the
// file governing where two share a time, each beat length held to the game's 6 to 60000 ms
// and a meter of 0 read as 4. Without timing points, one section of the settings' tempo and
// meter; with no uninherited point, the game's default of 60 BPM in 4/4.
std::vector<TimingSection> TimingSections(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings);

// A bar line at every measure start, from each section's start up to the next section (the
// last one up to the end of the chart), as the game draws them; none before the first section,
// and none at the start of a section whose timing point omits its first bar line.
// Nothing for a chart of more than MaxBarLines measures, which no real map comes near.
constexpr std::size_t MaxBarLines = 1000000;
std::optional<std::vector<double>> BarLineTimes(const std::vector<TimingSection>& sections, double start,
                                                double end);

// The scroll speed of the lanes: each inherited point's slider velocity (-100 / beat length,
// held to the game's 0.1 to 10), back to 1 at each uninherited point. Only changes are kept.
struct ScrollChange {
    double Time = 0.0;
    double Rate = 1.0;
};
std::vector<ScrollChange> ScrollChanges(const Osu::OsuBeatmap& beatmap);

} // namespace Tapscribe::_Detail
