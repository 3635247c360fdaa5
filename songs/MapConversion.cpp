#include "songs/MapConversion.h"

#include "songs/Failure.h"

#include "converter/Charts.h"
#include "converter/HitObjectsRequired.h"
#include "osu/BeatmapEncoding.h"
#include "osu/DeclaredMode.h"
#include "osu/FormatVersion.h"
#include "osu/OsuBeatmap.h"
#include "osu/ReadBeatmap.h"
#include "text/ViewStream.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace Tapscribe::Songs {

namespace {

constexpr std::uint8_t ManiaMode = 3;

// A line such as "[General]" at the start of a line.
bool HasSection(std::string_view text)
{
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (line.size() > 2 && line.front() == '[' && line.find(']') != std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

MapReading ReadMap(std::string beatmapText)
{
    MapReading map;
    beatmapText = Osu::ReadableText(std::move(beatmapText));
    map.FormatVersion = Osu::DeclaredFormatVersion(beatmapText);
    // An empty file or random bytes are not a map of some other mode: they fail, and are named.
    // The game reads a file without the first line as the latest format, so sections will do.
    if (!map.FormatVersion && !HasSection(beatmapText)) {
        map.Failure = "not a beatmap: no \"osu file format\" first line and no section";
        return map;
    }
    std::optional<std::string> failure = FailureOf([&] {
        Text::ViewStream input(beatmapText);
        Osu::ReadBeatmap(input, map.Beatmap);
    });
    const std::uint8_t mode = failure ? Osu::DeclaredMode(beatmapText) : map.Beatmap.Mode;
    std::string().swap(beatmapText);
    if (mode != ManiaMode) {
        map.Result = MapOutcome::Kind::OtherMode;
        return map;
    }
    // In a library a map that plays nothing is a failure, whatever the format.
    if (!failure)
        failure = FailureOf([&] { RequireHitObjects(map.Beatmap); });
    if (failure) {
        map.Failure = std::move(*failure);
        return map;
    }
    map.Result = MapOutcome::Kind::Chart;
    return map;
}

MapOutcome ChartOfMap(const MapReading& map, ChartFormat format, const ConversionOptions& options,
                      const MapFacts& facts)
{
    MapOutcome outcome;
    if (map.Result != MapOutcome::Kind::Chart) {
        outcome.Result = map.Result;
        outcome.Text = map.Failure;
        return outcome;
    }
    if (const auto failure = FailureOf([&] {
            Chart chart = MakeChart(map.Beatmap, options, format, nullptr, SongDelay(facts.AudioLag, map.FormatVersion),
                                    facts.Preview);
            outcome.Text = std::move(chart.Text);
            outcome.Files = std::move(chart.Files);
            outcome.Sources = std::move(chart.Sources);
            outcome.Extension = chart.Extension;
            outcome.Result = MapOutcome::Kind::Chart;
        })) {
        outcome = {};
        outcome.Text = *failure;
    }
    return outcome;
}

} // namespace Tapscribe::Songs
