#include "converter/PlayerChart.h"

#include "converter/Difficulty.h"
#include "stars/ManiaStars.h"
#include "text/ShiftJis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace Tapscribe::_Detail {

namespace {

// The first name that is set and can be written; the game's own words where none is.
std::string WrittenName(const std::string& preferred, const std::string& fallback, const char* unknown)
{
    for (const std::string* name : {&preferred, &fallback})
        if (!name->empty())
            if (std::optional<std::string> written = Text::ToShiftJis(*name))
                return *written;
    return unknown;
}

// As players show a chart's name: "[Hard]".
std::string Bracketed(const std::string& name)
{
    std::string text;
    text.reserve(name.size() + 2);
    text += '[';
    text += name;
    text += ']';
    return text;
}

// Channels 1x and 2x are the keys of the two sides, 5x and 6x their long notes; x7 is the
// foot pedal, which beatoraja does not play.
bool OnKeys(std::uint8_t channel, int firstSide)
{
    const int side = channel / 10;
    const int key = channel % 10;
    return (side == firstSide || side == firstSide + 1) && key != 0 && key != 7;
}
constexpr int Keys = 1;
constexpr int LongNotes = 5;

std::uint64_t UsedSlots(const Bms::BmsDataUnit& unit)
{
    const auto* references = dynamic_cast<const Bms::BmsReferenceListDataUnit*>(&unit);
    if (!references)
        return 0;
    return static_cast<std::uint64_t>(std::count_if(references->List.begin(), references->List.end(),
                                                    [](Bms::BmsReferenceId id) { return id.Value != 0; }));
}

// A name the player can read, and the one the file has beside the chart.
void NameFile(std::string& name, PlayerFiles& files, AsciiNames* names)
{
    if (name.empty())
        return;
    if (std::optional<std::string> written = Text::ToShiftJis(name)) {
        files.Files.push_back(name);
        name = std::move(*written);
        return;
    }
    std::string ascii = names ? names->NameFor(name) : AsciiFileName(name);
    files.Files.push_back(ascii);
    files.Sources.emplace(ascii, name);
    name = std::move(ascii);
}

// The mode whose windows beatoraja judges a .bms by, where the layout names none: it plays
// one without notes on the sixth and seventh keys as 5 keys (10 with two sides).
std::string_view JudgedMode(const Bms::BmsBeatmap& chart, const TscConverterSettings& settings)
{
    if (!settings.ModeHint.empty())
        return settings.ModeHint;
    for (const auto& unit : chart.DataUnits)
        if (unit && unit->Channel % 10 >= 8 && (OnKeys(unit->Channel, Keys) || OnKeys(unit->Channel, LongNotes)) &&
            UsedSlots(*unit) != 0)
            return "beat-7k";
    return "beat-5k";
}

} // namespace

std::uint64_t PlayedNotes(const Bms::BmsBeatmap& chart)
{
    // A long note is two objects of one channel, its start and its end.
    std::map<std::uint8_t, std::uint64_t> longNoteEnds;
    std::uint64_t notes = 0;
    for (const auto& unit : chart.DataUnits) {
        if (!unit)
            continue;
        if (OnKeys(unit->Channel, Keys))
            notes += UsedSlots(*unit);
        else if (OnKeys(unit->Channel, LongNotes))
            longNoteEnds[unit->Channel] += UsedSlots(*unit);
    }
    for (const auto& [channel, ends] : longNoteEnds)
        notes += (ends + 1) / 2;
    return notes;
}

void FillPlayerHeader(Bms::BmsBeatmap& chart, const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings)
{
    chart.Title = WrittenName(beatmap.TitleUnicode, beatmap.Title, "Unknown Title");
    chart.Artist = WrittenName(beatmap.ArtistUnicode, beatmap.Artist, "Unknown Artist");
    chart.Subtitle = Bracketed(WrittenName(beatmap.Version, {}, "Normal"));
    const double stars = Stars::ManiaStarRating(beatmap);
    chart.PlayLevel = Level(stars);
    const double judgeRank = JudgeRank(beatmap, JudgedMode(chart, settings));
    chart.Rank = NearestRank(judgeRank);
    chart.DefExRank = DefExRank(judgeRank, settings.Popn);
    // The writer writes the total as a whole number.
    chart.Total = static_cast<std::uint64_t>(std::round(DefaultTotal(PlayedNotes(chart))));
    chart.Difficulty = DifficultyClass(stars);
}

PlayerFiles NameFilesForPlayers(Bms::BmsBeatmap& chart, AsciiNames* names)
{
    PlayerFiles files;
    for (auto& [id, name] : chart.Wavs)
        NameFile(name, files, names);
    for (auto& [id, name] : chart.Bmps)
        NameFile(name, files, names);
    NameFile(chart.StageFile, files, names);
    return files;
}

const std::string& AsciiNames::NameFor(const std::string& name)
{
    const auto given = _Given.find(name);
    if (given != _Given.end())
        return given->second;
    std::string ascii;
    for (std::size_t attempt = 1;; ++attempt) {
        ascii = AsciiFileName(name, attempt);
        std::string folded = ascii;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (_Taken.insert(std::move(folded)).second)
            break;
    }
    return _Given.emplace(name, std::move(ascii)).first->second;
}

std::string AsciiFileName(std::string_view name, std::size_t attempt)
{
    // FNV-1a, 64 bits: the same name gives the same file in every run and on every system.
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    static constexpr char Digits[] = "0123456789abcdef";
    std::string ascii = "file-";
    for (int shift = 60; shift >= 0; shift -= 4)
        ascii += Digits[(hash >> shift) & 0xF];
    if (attempt > 1)
        ascii.append(1, '-').append(std::to_string(attempt));
    // A player and the system know a file's kind by its extension: kept where it is plain.
    const std::size_t dot = name.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    constexpr std::size_t LongestExtension = 8;
    if (!extension.empty() && extension.size() <= LongestExtension &&
        std::all_of(extension.begin(), extension.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
        ascii.append(".").append(extension);
    return ascii;
}

} // namespace Tapscribe::_Detail
