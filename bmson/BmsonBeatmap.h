#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Bmson {

// The header of a chart. Texts are UTF-8; the converter makes sure of it.
struct BmsonInfo {
    std::string Title;
    std::string Artist;
    std::vector<std::string> Subartists;
    std::string Genre;
    std::string ModeHint = "beat-7k";
    std::string ChartName;
    std::int64_t Level = 0;
    double InitBpm = 120.0;
    double JudgeRank = 100.0; // percent of the player's normal judge window
    double Total = 100.0;     // percent of the player's own gauge total
    std::string BackImage;
    std::string EyecatchImage;
    std::string PreviewMusic; // only when set: the song list's clip of the song
    std::int64_t Resolution = 240; // pulses per quarter note
    std::int64_t LnType = 0;       // how long notes are judged; 0, the player's setting, is left out
};

// x 0 is a background sound; l > 0 a long note reaching y + l. A key sound starts anew at
// every note, so "c" is always false.
struct BmsonNote {
    std::uint16_t X = 0;
    std::int32_t Y = 0;
    std::int32_t L = 0;
};

struct BmsonSoundChannel {
    std::string Name; // the sound file; empty for notes that play nothing
    std::vector<BmsonNote> Notes;
};

struct BmsonBpmEvent {
    std::int32_t Y = 0;
    double Bpm = 0.0;
};

struct BmsonScrollEvent {
    std::int32_t Y = 0;
    double Rate = 1.0;
};

struct BmsonBgaHeader {
    std::uint32_t Id = 0;
    std::string Name;
};

struct BmsonBgaEvent {
    std::int32_t Y = 0;
    std::uint32_t Id = 0;
};

// A bmson 1.0.0 chart. Pulses (y) count from the chart's start; the player reads them as
// signed 32-bit numbers, so the model holds them so.
class BmsonBeatmap {
public:
    // The whole chart as JSON, keys in a fixed order: the same chart gives the same bytes.
    // Fails for a tempo, rate or header number that JSON cannot write (NaN, infinities).
    std::string ToString() const;

    BmsonInfo Info;
    std::vector<std::int32_t> Lines; // bar lines
    std::vector<BmsonBpmEvent> BpmEvents;
    std::vector<BmsonScrollEvent> ScrollEvents;
    std::vector<BmsonSoundChannel> SoundChannels;
    std::vector<BmsonBgaHeader> BgaHeader;
    std::vector<BmsonBgaEvent> BgaEvents;
};

} // namespace Bmson
