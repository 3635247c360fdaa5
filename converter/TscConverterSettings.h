#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tapscribe {

// Every choice of the command line that a conversion depends on.
struct TscConverterSettings {
    double Bpm = 0.0;               // used when UseTimingPoints is false
    std::uint8_t Meter = 4;         // used when UseTimingPoints is false
    std::uint8_t MaxGridSize = 192; // slots per measure, 1..255
    double Offset = 0.0;            // shift of every note, in grid slots
    bool UseTimingPoints = true;
    bool UseInheritedTimingPoints = true;
    // A .bms timed as players play it (one for players). Slider velocity is the lanes' scroll
    // speed, not tempo: a tempo of a tenth makes a grid slot ten times as long, so a note near
    // the change would move by tens of ms (only beatoraja reads the speed; others drop it).
    // The measures keep the beat of the first timing point, and the song starts at its exact
    // lag (SongDelay), in a first measure as long as the time up to that beat.
    bool PlayerTiming = false;
    bool UseEventSounds = true;
    bool UseKeySounds = true;
    bool UseBga = true;
    // The columns of the beatmap (its CircleSize as a key count), which the maps below cover.
    std::uint8_t KeyCount = 0;
    std::vector<std::uint8_t> KeyMap; // BMS channel of each column, leftmost first
    // A .bms chart's #PLAYER (3 for double play), and whether it is played as pop'n (a .pms).
    std::uint8_t Player = 1;
    bool Popn = false;
    // A bmson chart's lane (x) of each column, and the player mode those lanes belong to.
    std::vector<std::uint8_t> Lanes;
    std::string ModeHint;
    // How much later than osu! the player sounds the song, in ms: the song starts that much
    // before the beatmap's time 0, so every other moment sounds where osu! sounds it.
    double SongDelay = 0.0;
};

} // namespace Tapscribe
