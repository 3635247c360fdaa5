#include "converter/Charts.h"

#include "bms/BmsBeatmap.h"
#include "bmson/BmsonBeatmap.h"
#include "converter/ConversionSettings.h"
#include "converter/HitObjectsRequired.h"
#include "converter/KeyCount.h"
#include "converter/PlayerChart.h"
#include "converter/TscConverter.h"

#include <algorithm>
#include <array>

namespace Tapscribe {

namespace {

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

template <class Written>
Chart ChartOf(const Written& written)
{
    Chart chart{written.ToString(), FilesOf(written), {}, {}};
    chart.Text += '\n';
    return chart;
}

// What one chart is made of.
struct ChartJob {
    const TscConverter& Converter;
    const Osu::OsuBeatmap& Beatmap;
    const TscConverterSettings& Settings;
    bool ForPlayers;
    std::string_view Preview;
    _Detail::AsciiNames* AsciiNames;
};

Chart WriteBms(const ChartJob& job)
{
    Bms::BmsBeatmap written = job.Converter.Convert(job.Beatmap);
    written.Preview = job.Preview;
    if (!job.ForPlayers)
        return ChartOf(written);
    _Detail::FillPlayerHeader(written, job.Beatmap, job.Settings);
    _Detail::PlayerFiles files = _Detail::NameFilesForPlayers(written, job.AsciiNames);
    return {written.ToString() + '\n', std::move(files.Files), std::move(files.Sources), {}};
}

// bmson is read by players as it is: JSON in UTF-8, its own header.
Chart WriteBmson(const ChartJob& job)
{
    Bmson::BmsonBeatmap written = job.Converter.ConvertToBmson(job.Beatmap);
    written.Info.PreviewMusic = job.Preview;
    return ChartOf(written);
}

struct FormatRow {
    ChartFormat Format;
    std::string_view Name;
    std::string_view Extension;
    // A chart played as pop'n: a BMS player knows one by its name alone.
    std::string_view PopnExtension;
    // Columns as the game counts them; a .bms keeps its users' count unless made for players.
    bool GameColumns;
    // A chart that would play nothing is refused rather than written and reported a success;
    // a .bms keeps the behaviour its users know.
    bool RefusesEmpty;
    Chart (*Write)(const ChartJob& job);
};

// A further format is one row.
constexpr std::array<FormatRow, 2> Formats{{
    {ChartFormat::Bms, "bms", ".bms", ".pms", false, false, WriteBms},
    {ChartFormat::Bmson, "bmson", ".bmson", ".bmson", true, true, WriteBmson},
}};

const FormatRow& RowOf(ChartFormat format)
{
    return *std::find_if(Formats.begin(), Formats.end(), [format](const FormatRow& row) { return row.Format == format; });
}

} // namespace

TscConverterSettings SettingsOf(const Osu::OsuBeatmap& beatmap, const ConversionOptions& options, ChartFormat format)
{
    const bool asTheGame = RowOf(format).GameColumns || options.ForPlayers;
    const std::uint8_t keyCount = asTheGame ? GameKeyCount(beatmap.CircleSize) : KeyCount(beatmap.CircleSize);
    return MakeSettings(options, keyCount, format, beatmap.SpecialStyle);
}

Chart MakeChart(const Osu::OsuBeatmap& beatmap, const ConversionOptions& options, ChartFormat format,
                std::ostream* progress, double songDelay, std::string_view preview)
{
    const FormatRow& row = RowOf(format);
    if (row.RefusesEmpty)
        RequireHitObjects(beatmap);
    TscConverterSettings settings = SettingsOf(beatmap, options, format);
    settings.SongDelay = songDelay;
    const TscConverter converter(settings, progress);
    Chart chart = row.Write({converter, beatmap, settings, options.ForPlayers, preview, options.AsciiNames});
    chart.Extension = settings.Popn ? row.PopnExtension : row.Extension;
    return chart;
}

double SongDelay(double audioLag, std::optional<std::uint32_t> formatVersion)
{
    constexpr std::uint32_t LastEarlyVersion = 4;
    constexpr double EarlyVersionDelay = 24.0;
    return audioLag + (formatVersion && *formatVersion <= LastEarlyVersion ? EarlyVersionDelay : 0.0);
}

std::optional<ChartFormat> FormatOfOutput(std::string_view path)
{
    for (const FormatRow& row : Formats)
        if (path.ends_with(row.Extension) || path.ends_with(row.PopnExtension))
            return row.Format;
    return std::nullopt;
}

std::optional<ChartFormat> FormatNamed(std::string_view name)
{
    for (const FormatRow& row : Formats)
        if (name == row.Name)
            return row.Format;
    return std::nullopt;
}

std::string_view ExtensionOf(ChartFormat format)
{
    return RowOf(format).Extension;
}

} // namespace Tapscribe
