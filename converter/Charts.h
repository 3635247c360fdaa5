#pragma once

#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe {

// A beatmap made into a chart: the text of its file, with its last line end, and the files the
// chart names (sounds, pictures, videos), by the names they need beside it, with repeats and
// empty names. A chart for players may name a file otherwise than the beatmap does: Sources
// holds the beatmap's name of each such file. Extension: what its file needs (".pms" for a .bms
// chart played as pop'n).
struct Chart {
    std::string Text;
    std::vector<std::string> Files;
    std::map<std::string, std::string> Sources;
    std::string_view Extension;
};

// The one way a chart is made, for one beatmap, the song mode and the page alike: the settings
// of the beatmap's key count in the format, the conversion and the text. progress hears the
// conversion's stage lines; none are printed without it. songDelay: see SongDelay. preview: the
// file of the song's preview clip the chart names, if any.
Chart MakeChart(const Osu::OsuBeatmap& beatmap, const ConversionOptions& options, ChartFormat format,
                std::ostream* progress = nullptr, double songDelay = 0.0, std::string_view preview = {});

// The settings MakeChart converts with, so a run that writes no chart checks its options as
// one that does: the beatmap's columns as the game counts them, except for a .bms not made for
// players, which keeps CircleSize cut toward zero (converter/KeyCount.h).
TscConverterSettings SettingsOf(const Osu::OsuBeatmap& beatmap, const ConversionOptions& options, ChartFormat format);

// How much later than osu! a player sounds the song, in ms: the lag of the audio file in the
// player, and the 24 ms the game adds to every time of a beatmap of format v4 and below.
double SongDelay(double audioLag, std::optional<std::uint32_t> formatVersion);

// The format a chart file's name asks for, by its extension (lower case only); a .pms is BMS.
std::optional<ChartFormat> FormatOfOutput(std::string_view path);
// The format of a name given with --format ("bms", "bmson").
std::optional<ChartFormat> FormatNamed(std::string_view name);
// ".bms", ".bmson".
std::string_view ExtensionOf(ChartFormat format);

} // namespace Tapscribe
