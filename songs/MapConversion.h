#pragma once

#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"
#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Songs {

struct MapOutcome {
    enum class Kind { Chart, OtherMode, Failed };
    Kind Result = Kind::Failed;
    std::string Text;               // the chart's text, or the one error line
    std::vector<std::string> Files; // the files the chart uses, by the names they need beside it
    std::map<std::string, std::string> Sources; // the beatmap's name of a file named otherwise
    std::string_view Extension;     // of the chart's file
};

// A beatmap's text as read for a chart: Result Chart when it is a mania beatmap that plays
// something, whose model Beatmap holds; otherwise OtherMode, or Failed with the one error line.
struct MapReading {
    MapOutcome::Kind Result = MapOutcome::Kind::Failed;
    Osu::OsuBeatmap Beatmap;
    std::optional<std::uint32_t> FormatVersion;
    std::string Failure;
};

// What the song knows of a beatmap's files, worked out by the song before the chart is made.
struct MapFacts {
    double AudioLag = 0.0; // how much later than osu! the player sounds the beatmap's audio, in ms
    std::string Preview;   // the preview clip the chart names; empty for none
};

// Reads one beatmap's text, which is let go once read: the model holds all a chart needs.
MapReading ReadMap(std::string beatmapText);

// The chart of a beatmap read, as a single run writes it, for a song of those facts.
MapOutcome ChartOfMap(const MapReading& map, ChartFormat format, const ConversionOptions& options,
                      const MapFacts& facts);

} // namespace Tapscribe::Songs
