#include "songs/MapConversion.h"

#include "songs/Failure.h"

#include "bms/BmsBeatmap.h"
#include "bmson/BmsonBeatmap.h"
#include "converter/HitObjectsRequired.h"
#include "converter/KeyCount.h"
#include "converter/TscConverter.h"
#include "osu/DeclaredMode.h"
#include "osu/OsuBeatmap.h"
#include "osu/OsuBeatmapReader.h"
#include "text/ViewStream.h"

#include <optional>
#include <utility>

namespace Tapscribe::Songs {

namespace {

constexpr std::uint8_t ManiaMode = 3;

// The chart names each file it uses; these are the names to copy.
std::vector<std::string> FilesOf(const Bms::BmsBeatmap& chart)
{
    std::vector<std::string> files;
    for (const auto& [id, name] : chart.Wavs)
        files.push_back(name);
    for (const auto& [id, name] : chart.Bmps)
        files.push_back(name);
    files.push_back(chart.StageFile);
    return files;
}

std::vector<std::string> FilesOf(const Bmson::BmsonBeatmap& chart)
{
    std::vector<std::string> files;
    for (const auto& channel : chart.SoundChannels)
        files.push_back(channel.Name);
    for (const auto& picture : chart.BgaHeader)
        files.push_back(picture.Name);
    files.push_back(chart.Info.BackImage);
    files.push_back(chart.Info.EyecatchImage);
    return files;
}

template <class Chart>
void Finish(MapOutcome& outcome, const Chart& chart)
{
    outcome.Files = FilesOf(chart);
    outcome.Text = chart.ToString();
    outcome.Text += '\n';
    outcome.Result = MapOutcome::Kind::Chart;
}

} // namespace

MapOutcome ConvertMap(std::string beatmapText, ChartFormat format, const SettingsMaker& makeSettings)
{
    MapOutcome outcome;
    Osu::OsuBeatmap beatmap;
    std::optional<std::string> failure = FailureOf([&] {
        Text::ViewStream input(beatmapText);
        Osu::_Detail::OsuBeatmapReader()(input, beatmap);
    });
    const std::uint8_t mode = failure ? Osu::_Detail::DeclaredMode(beatmapText) : beatmap.Mode;
    // The model holds all that the conversion needs: a large beatmap's text goes now.
    std::string().swap(beatmapText);
    if (mode != ManiaMode) {
        outcome.Result = MapOutcome::Kind::OtherMode;
        return outcome;
    }
    if (!failure)
        failure = FailureOf([&] {
            RequireHitObjects(beatmap);
            const TscConverterSettings settings = makeSettings(KeyCount(beatmap.CircleSize));
            const TscConverter converter(settings, nullptr);
            if (format == ChartFormat::Bmson)
                Finish(outcome, converter.ConvertToBmson(beatmap));
            else
                Finish(outcome, converter.Convert(beatmap));
        });
    if (failure) {
        outcome = {};
        outcome.Text = std::move(*failure);
    }
    return outcome;
}

} // namespace Tapscribe::Songs
