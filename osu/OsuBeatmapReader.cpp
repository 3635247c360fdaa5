#include "osu/OsuBeatmapReader.h"
#include "osu/ReadBeatmap.h"

#include "osu/EventLines.h"
#include "osu/FieldSplitter.h"
#include "osu/HitObjectLines.h"
#include "osu/LineReader.h"
#include "osu/NumberReaders.h"
#include "osu/ReadFailure.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Osu::_Detail {

namespace {

// ---- Grammar -----------------------------------------------------------------------------

// The numbers are the format's own; 7 is unused. Header is the state before the first
// section and inside any section the table lacks (such as [Colours]).
enum class _Section : std::uint8_t {
    Header = 0,
    General = 1,
    Editor = 2,
    Metadata = 3,
    Difficulty = 4,
    Events = 5,
    TimingPoints = 6,
    HitObjects = 8,
};

struct _SectionName {
    std::string_view Name;
    _Section Section;
};

// Names compare exactly: "[general]" is an unknown section.
constexpr _SectionName SectionTable[] = {
    {"General", _Section::General},
    {"Editor", _Section::Editor},
    {"Metadata", _Section::Metadata},
    {"Difficulty", _Section::Difficulty},
    {"Events", _Section::Events},
    {"TimingPoints", _Section::TimingPoints},
    {"HitObjects", _Section::HitObjects},
};

// Values are read leniently and narrowed by keeping their low bits: Mode from "259" is 3.
template <auto Member>
void SetText(OsuBeatmap& beatmap, std::string_view value)
{
    beatmap.*Member = value;
}

template <auto Member>
void SetSigned(OsuBeatmap& beatmap, std::string_view value)
{
    using Target = std::remove_reference_t<decltype(beatmap.*Member)>;
    beatmap.*Member = static_cast<Target>(ReadSigned(value));
}

template <auto Member>
void SetUnsigned(OsuBeatmap& beatmap, std::string_view value)
{
    using Target = std::remove_reference_t<decltype(beatmap.*Member)>;
    beatmap.*Member = static_cast<Target>(ReadUnsigned(value));
}

template <auto Member>
void SetFlag(OsuBeatmap& beatmap, std::string_view value)
{
    beatmap.*Member = ReadUnsigned(value) != 0;
}

template <auto Member>
void SetReal(OsuBeatmap& beatmap, std::string_view value)
{
    beatmap.*Member = ReadReal(value);
}

void SetOverallDifficulty(OsuBeatmap& beatmap, std::string_view value)
{
    SetReal<&OsuBeatmap::OverallDifficulty>(beatmap, value);
    beatmap.HasOverallDifficulty = true;
}

// "Bookmarks: 100,200" appends 100 and 200; a repeated key appends again.
void AppendBookmarks(OsuBeatmap& beatmap, std::string_view value)
{
    std::vector<std::string_view> pieces;
    SplitFields(value, ',', pieces);
    for (std::string_view piece : pieces)
        beatmap.Bookmarks.push_back(static_cast<std::int32_t>(ReadSigned(piece)));
}

// "Tags:a  b" gives "a", "" and "b"; a quoted group stays one tag, quotes included.
void ReplaceTags(OsuBeatmap& beatmap, std::string_view value)
{
    std::vector<std::string_view> pieces;
    SplitFields(value, ' ', pieces);
    beatmap.Tags.assign(pieces.begin(), pieces.end());
}

struct _KeyRule {
    std::string_view Key;
    void (*Apply)(OsuBeatmap& beatmap, std::string_view value);
};

constexpr _KeyRule GeneralKeys[] = {
    {"AudioFilename", SetText<&OsuBeatmap::AudioFilename>},
    {"AudioLeadIn", SetSigned<&OsuBeatmap::AudioLeadIn>},
    {"PreviewTime", SetSigned<&OsuBeatmap::PreviewTime>},
    {"Countdown", SetFlag<&OsuBeatmap::Countdown>},
    {"SampleSet", SetText<&OsuBeatmap::SampleSet>},
    {"StackLeniency", SetReal<&OsuBeatmap::StackLeniency>},
    {"Mode", SetUnsigned<&OsuBeatmap::Mode>},
    {"LetterboxInBreaks", SetFlag<&OsuBeatmap::LetterboxInBreaks>},
    {"SpecialStyle", SetFlag<&OsuBeatmap::SpecialStyle>},
    {"WidescreenStoryboard", SetFlag<&OsuBeatmap::WidescreenStoryboard>},
};

// Keys the game writes into [General] that the model has no member for: accepted and
// dropped, so that beatmaps saved by current editors still read.
constexpr std::string_view GeneralIgnoredKeys[] = {
    "AudioHash",
    "StoryFireInFront",
    "UseSkinSprites",
    "AlwaysShowPlayfield",
    "OverlayPosition",
    "SkinPreference",
    "EpilepsyWarning",
    "CountdownOffset",
    "SamplesMatchPlaybackRate",
    "EditorBookmarks",
    "EditorDistanceSpacing",
};

constexpr _KeyRule EditorKeys[] = {
    {"Bookmarks", AppendBookmarks},
    {"DistanceSpacing", SetReal<&OsuBeatmap::DistanceSpacing>},
    {"BeatDivisor", SetUnsigned<&OsuBeatmap::BeatDivisor>},
    {"GridSize", SetUnsigned<&OsuBeatmap::GridSize>},
    {"TimelineZoom", SetReal<&OsuBeatmap::TimelineZoom>},
};

constexpr _KeyRule MetadataKeys[] = {
    {"Title", SetText<&OsuBeatmap::Title>},
    {"TitleUnicode", SetText<&OsuBeatmap::TitleUnicode>},
    {"Artist", SetText<&OsuBeatmap::Artist>},
    {"ArtistUnicode", SetText<&OsuBeatmap::ArtistUnicode>},
    {"Creator", SetText<&OsuBeatmap::Creator>},
    {"Version", SetText<&OsuBeatmap::Version>},
    {"Source", SetText<&OsuBeatmap::Source>},
    {"Tags", ReplaceTags},
    {"BeatmapID", SetUnsigned<&OsuBeatmap::BeatmapID>},
    {"BeatmapSetID", SetUnsigned<&OsuBeatmap::BeatmapSetID>},
};

constexpr _KeyRule DifficultyKeys[] = {
    {"HPDrainRate", SetReal<&OsuBeatmap::HPDrainRate>},
    {"CircleSize", SetReal<&OsuBeatmap::CircleSize>},
    {"OverallDifficulty", SetOverallDifficulty},
    {"ApproachRate", SetReal<&OsuBeatmap::ApproachRate>},
    {"SliderMultiplier", SetReal<&OsuBeatmap::SliderMultiplier>},
    {"SliderTickRate", SetReal<&OsuBeatmap::SliderTickRate>},
};

struct _KeyValueSection {
    std::string_view UnknownKey; // the message, followed by the key
    std::span<const _KeyRule> Keys;
    std::span<const std::string_view> IgnoredKeys;
};

constexpr _KeyValueSection GeneralSection = {"[General] Unknown key ", GeneralKeys, GeneralIgnoredKeys};
constexpr _KeyValueSection EditorSection = {"[Editor] Unknown key ", EditorKeys, {}};
constexpr _KeyValueSection MetadataSection = {"[Metadata] Unknown key ", MetadataKeys, {}};
constexpr _KeyValueSection DifficultySection = {"[Difficulty] Unknown key ", DifficultyKeys, {}};

constexpr std::size_t TimingPointFieldCount = 8;

// Working storage of one read, kept across lines so that cutting them does not allocate.
struct _Scratch {
    std::vector<std::string_view> Fields;
    HitObjectScratch HitObjects;
};

// ---- Line handlers -----------------------------------------------------------------------

// "osu file format v14": the two characters after the first 17 are the version.
// A shorter line carries no version and is skipped.
void ReadHeaderLine(std::string_view line, std::uint16_t& formatVersion)
{
    constexpr std::size_t versionPosition = 17;
    if (line.size() < versionPosition)
        return;
    formatVersion = static_cast<std::uint16_t>(ReadUnsigned(line.substr(versionPosition, 2)));
}

// "Title: abc": the key is everything before the first colon, blanks included; the value
// starts after the blanks that follow the colon and keeps its trailing blanks. A line
// without a colon is its own key and, without leading blanks, its own value.
void ReadKeyValueLine(std::string_view line, const _KeyValueSection& section, OsuBeatmap& beatmap)
{
    const std::size_t colon = line.find(':');
    const std::string_view key = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? line : line.substr(colon + 1);
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));

    const auto rule = std::find_if(section.Keys.begin(), section.Keys.end(),
        [&](const _KeyRule& candidate) { return candidate.Key == key; });
    if (rule != section.Keys.end()) {
        rule->Apply(beatmap, value);
        return;
    }
    if (std::find(section.IgnoredKeys.begin(), section.IgnoredKeys.end(), key) != section.IgnoredKeys.end())
        return;
    FailRead(section.UnknownKey, key);
}

// "1000,-50,4,2,1,60,0,1": offset, beat length, meter, sample set, sample index, volume,
// uninherited flag (0 means inherited), effects (kiai when any bit is set, as the model has
// always read it; bit 8 omits the first bar line).
void ReadTimingPointLine(std::string_view line, OsuBeatmap& beatmap, std::vector<std::string_view>& fields)
{
    SplitFields(line, ',', fields);
    if (fields.size() != TimingPointFieldCount)
        FailRead("[TimingPoints] Syntax error");

    OsuTimingPoint& point = beatmap.TimingPoints.emplace_back();
    point.Offset = static_cast<std::int32_t>(ReadSigned(fields[0]));
    point.MillisecondsPerBeat = ReadReal(fields[1]);
    point.Meter = static_cast<std::uint16_t>(ReadUnsigned(fields[2]));
    point.SampleSet = static_cast<std::uint8_t>(ReadUnsigned(fields[3]));
    point.SampleIndex = static_cast<std::uint8_t>(ReadUnsigned(fields[4]));
    point.Volume = static_cast<std::uint8_t>(ReadUnsigned(fields[5]));
    point.Inherited = ReadUnsigned(fields[6]) == 0;
    const std::uint64_t effects = ReadUnsigned(fields[7]);
    point.KiaiMode = effects != 0;
    point.OmitFirstBarLine = (effects & 8) != 0;
}

// One handler a section; the event and hit-object lines have files of their own (EventLines,
// HitObjectLines).
void ReadDataLine(std::string_view line, _Section section, std::uint16_t& formatVersion, OsuBeatmap& beatmap,
    _Scratch& scratch)
{
    switch (section) {
    case _Section::Header:
        return ReadHeaderLine(line, formatVersion);
    case _Section::General:
        return ReadKeyValueLine(line, GeneralSection, beatmap);
    case _Section::Editor:
        return ReadKeyValueLine(line, EditorSection, beatmap);
    case _Section::Metadata:
        return ReadKeyValueLine(line, MetadataSection, beatmap);
    case _Section::Difficulty:
        return ReadKeyValueLine(line, DifficultySection, beatmap);
    case _Section::Events:
        return ReadEventLine(line, beatmap, scratch.Fields);
    case _Section::TimingPoints:
        return ReadTimingPointLine(line, beatmap, scratch.Fields);
    case _Section::HitObjects:
        return ReadHitObjectLine(line, beatmap, scratch.HitObjects);
    }
    FailRead("Unknown section");
}

// ---- Line classification -----------------------------------------------------------------

enum class _LineKind { Skipped, SectionHeader, Data };

// A one-character line is always data, even "[" or "/"; comments need "//" at the very start.
_LineKind Classify(std::string_view line)
{
    if (line.empty())
        return _LineKind::Skipped;
    if (line.size() == 1)
        return _LineKind::Data;
    if (line[0] == '/' && line[1] == '/')
        return _LineKind::Skipped;
    if (line.front() == '[' && line.back() == ']')
        return _LineKind::SectionHeader;
    return _LineKind::Data;
}

// "[HitObjects]" -> HitObjects; a name the table lacks (such as "Colours") -> Header.
_Section FindSection(std::string_view header)
{
    const std::string_view name = header.substr(1, header.size() - 2);
    const auto entry = std::find_if(std::begin(SectionTable), std::end(SectionTable),
        [&](const _SectionName& candidate) { return candidate.Name == name; });
    return entry == std::end(SectionTable) ? _Section::Header : entry->Section;
}

// Lines written with CR LF keep no carriage return, even a last line without a line feed.
std::string_view WithoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Some editors save UTF-8 with a byte-order mark; it is not part of the first line, which
// would otherwise hide a section header standing there.
std::string_view WithoutByteOrderMark(std::string_view line)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(ByteOrderMark))
        line.remove_prefix(ByteOrderMark.size());
    return line;
}

} // namespace

std::istream& OsuBeatmapReader::operator()(std::istream& stream, OsuBeatmap& beatmap)
{
    beatmap = OsuBeatmap();
    _Section section = _Section::Header;
    _Scratch scratch;
    LineReader lines(stream);
    std::string_view read;
    bool firstLine = true;
    while (lines.Next(read)) {
        std::string_view line = WithoutCarriageReturn(read);
        if (firstLine)
            line = WithoutByteOrderMark(line);
        firstLine = false;
        switch (Classify(line)) {
        case _LineKind::Skipped:
            break;
        case _LineKind::SectionHeader:
            section = FindSection(line);
            break;
        case _LineKind::Data:
            ReadDataLine(line, section, FormatVersion, beatmap, scratch);
            break;
        }
    }
    return stream;
}

} // namespace Osu::_Detail

namespace Osu {

void ReadBeatmap(std::istream& stream, OsuBeatmap& beatmap)
{
    _Detail::OsuBeatmapReader()(stream, beatmap);
}

} // namespace Osu
