#pragma once

#include <optional>
#include <vector>

namespace Tapscribe {

// The options that shape a chart, as the user gave them: read once from the command line (or
// the page), and taken by value wherever charts are made. They are checked only when a
// beatmap's settings are made from them, so a bad value is reported for a beatmap that reads.
struct ConversionOptions {
    std::vector<int> KeyMap; // the channels named, as given; empty when none are
    bool KeyMapO2Mania = false;
    bool KeyMapDefault = false;
    int MaxGridSize = 192;
    bool NoBga = false;
    bool NoEventSounds = false;
    bool NoInheritedTimingPoints = false;
    bool NoKeySounds = false;
    bool NoTimingPoints = false;
    std::optional<double> Bpm;
    int Meter = 4;
    double Offset = 0.5;
};

} // namespace Tapscribe
