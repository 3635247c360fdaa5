#pragma once

#include <optional>
#include <vector>

namespace Tapscribe {

namespace _Detail {
class AsciiNames;
}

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
    // A .bms chart that BMS players show and play as they do their own: a layout for every key
    // count, the header values a player lists, text in the encoding they read. Song mode's .bms
    // charts are always made so; a single run only when asked.
    bool ForPlayers = false;
    // Song mode's record of the ASCII names a song's charts for players give its files, so that
    // no two files and no file of the song share one; none for a single run.
    _Detail::AsciiNames* AsciiNames = nullptr;
};

} // namespace Tapscribe
