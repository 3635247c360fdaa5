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

// Every file name the model holds: the audio, the events' files and the hit objects' samples.
void SpellFiles(Osu::OsuBeatmap& beatmap, const FileSpelling& spell)
{
    spell(beatmap.AudioFilename);
    for (const auto& event : beatmap.Events)
        spell(event->Filename);
    const auto spellSample = [&](const std::shared_ptr<std::string>& sample) {
        if (sample)
            spell(*sample);
    };
    for (const auto& object : beatmap.HitObjects) {
        spellSample(object->SampleFilename);
        if (const auto* slider = dynamic_cast<const Osu::OsuSlider*>(object.get())) {
            spellSample(slider->EndNode.SampleFilename);
            for (const Osu::OsuSliderNode& node : slider->Nodes)
                spellSample(node.SampleFilename);
        }
    }
}

} // namespace

MapOutcome ConvertMap(std::string beatmapText, ChartFormat format, const ConversionOptions& options,
                      const AudioLag& lagOf, const FileSpelling& spell, const PreviewNaming& preview)
{
    MapOutcome outcome;
    beatmapText = Osu::ReadableText(std::move(beatmapText));
    const auto version = Osu::DeclaredFormatVersion(beatmapText);
    // An empty file or random bytes are not a map of some other mode: they fail, and are named.
    // The game reads a file without the first line as the latest format, so sections will do.
    if (!version && !HasSection(beatmapText)) {
        outcome.Text = "not a beatmap: no \"osu file format\" first line and no section";
        return outcome;
    }
    Osu::OsuBeatmap beatmap;
    std::optional<std::string> failure = FailureOf([&] {
        Text::ViewStream input(beatmapText);
        Osu::ReadBeatmap(input, beatmap);
    });
    const std::uint8_t mode = failure ? Osu::DeclaredMode(beatmapText) : beatmap.Mode;
    // The model holds all that the conversion needs: a large beatmap's text goes now.
    std::string().swap(beatmapText);
    if (mode != ManiaMode) {
        outcome.Result = MapOutcome::Kind::OtherMode;
        return outcome;
    }
    if (!failure)
        failure = FailureOf([&] {
            // In a library a map that plays nothing is a failure, whatever the format.
            RequireHitObjects(beatmap);
            if (spell)
                SpellFiles(beatmap, spell);
            const double delay = SongDelay(lagOf(beatmap.AudioFilename), version);
            const std::string clip = preview ? preview(beatmap.AudioFilename, beatmap.PreviewTime) : std::string();
            Chart chart = MakeChart(beatmap, options, format, nullptr, delay, clip);
            outcome.Text = std::move(chart.Text);
            outcome.Files = std::move(chart.Files);
            outcome.Sources = std::move(chart.Sources);
            outcome.Extension = chart.Extension;
            outcome.Result = MapOutcome::Kind::Chart;
        });
    if (failure) {
        outcome = {};
        outcome.Text = std::move(*failure);
    }
    return outcome;
}

} // namespace Tapscribe::Songs
