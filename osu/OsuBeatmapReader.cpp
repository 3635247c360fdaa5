#include "osu/OsuBeatmapReader.h"

#include "osu/AppendNumber.h"
#include "osu/FieldSplitter.h"
#include "osu/LineReader.h"
#include "osu/NumberReaders.h"
#include "osu/OsuException.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Osu::_Detail {

namespace {

constexpr std::string_view ReaderSignature =
    "class std::basic_istream<char,struct std::char_traits<char> > &__cdecl "
    "Osu::_Detail::OsuBeatmapReader::operator ()(class std::basic_istream<char,struct std::char_traits<char> > &,"
    "class Osu::OsuBeatmap &) throw(class Osu::OsuException)";

[[noreturn]] void Fail(std::string_view reason, std::string_view detail = {})
{
    std::string message;
    message.reserve(3 + ReaderSignature.size() + 2 + reason.size() + detail.size());
    message += "in ";
    message += ReaderSignature;
    message += ": ";
    message += reason;
    message += detail;
    throw OsuException(std::move(message));
}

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
    {"OverallDifficulty", SetReal<&OsuBeatmap::OverallDifficulty>},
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

// A beatmap names a few hundred key sounds over up to millions of hit objects. Objects that
// name the same file share one text: nothing changes a text once it is read, and a text per
// object would double the memory of a large beatmap. Past SampleLimit names (a beatmap
// that names a new file at nearly every object) the rest get texts of their own.
class _SampleTexts {
public:
    std::shared_ptr<std::string> operator()(std::string_view name)
    {
        std::shared_ptr<std::string>& recent = _Recent[QuickHash(name) % _Recent.size()];
        if (recent && *recent == name)
            return recent;
        recent = Find(name);
        return recent;
    }

private:
    std::shared_ptr<std::string> Find(std::string_view name)
    {
        const auto known = _Texts.find(name);
        if (known != _Texts.end())
            return known->second;
        auto text = std::make_shared<std::string>(name);
        if (_Texts.size() < SampleLimit)
            _Texts.emplace(*text, text); // the key views into the shared text, which the map keeps
        return text;
    }

    // A few cycles, where the map's hash and bucket search cost tens: the length and the first
    // and last eight bytes, which hold what tells "kick03.wav" from "kick04.wav". Names that
    // differ only in their middle share a slot and take turns in it.
    static std::size_t QuickHash(std::string_view name)
    {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        const std::size_t size = name.size();
        const std::size_t part = size < 8 ? size : 8;
        if (part != 0) {
            std::memcpy(&head, name.data(), part);
            std::memcpy(&tail, name.data() + size - part, part);
        }
        const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15u) ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^ size;
        return static_cast<std::size_t>(mixed ^ (mixed >> 29) ^ (mixed >> 47));
    }

    static constexpr std::size_t SampleLimit = 1 << 16;
    std::unordered_map<std::string_view, std::shared_ptr<std::string>> _Texts;
    // The text last found for each quick hash: any number of names of one beatmap, usually.
    std::array<std::shared_ptr<std::string>, 4096> _Recent;
};

// The last field of a hit-object line cut at colons: its first piece (a hold's release time),
// its last piece (where the sample file is named) and how many pieces, 2 standing for two or
// more.
struct _Extras {
    std::string_view First;
    std::string_view Last;
    std::size_t Pieces = 1;
};

// Working storage of one read, kept across lines so that splitting does not allocate.
struct _Scratch {
    std::vector<std::string_view> Fields;
    std::vector<std::string_view> ExtraPieces;
    _Extras Extras;
    std::vector<std::string_view> CurvePieces;
    std::vector<std::string_view> Coordinates;
    std::vector<std::string_view> EdgeSounds;
    _SampleTexts SampleTexts;
};

using _Fields = std::span<const std::string_view>;

std::shared_ptr<OsuEvent> BuildSoundEffect(_Fields fields)
{
    auto event = std::make_shared<OsuSoundEffectEvent>();
    event->Time = static_cast<std::int32_t>(ReadSigned(fields[1]));
    event->Layer = static_cast<std::uint8_t>(ReadUnsigned(fields[2]));
    event->Filename = StripQuotes(fields[3]);
    event->Volume = static_cast<std::uint8_t>(ReadUnsigned(fields[4]));
    return event;
}

std::shared_ptr<OsuEvent> BuildVideo(_Fields fields)
{
    auto event = std::make_shared<OsuVideoEvent>();
    event->Time = static_cast<std::int32_t>(ReadSigned(fields[1]));
    event->Filename = StripQuotes(fields[2]);
    return event;
}

// Fields 2, 4 and 5 (time and offsets) are not kept.
std::shared_ptr<OsuEvent> BuildBackground(_Fields fields)
{
    auto event = std::make_shared<OsuBackgroundEvent>();
    event->Filename = StripQuotes(fields[2]);
    return event;
}

struct _EventKind {
    std::string_view FirstField;
    std::size_t FieldCount;
    std::string_view SyntaxError;
    std::shared_ptr<OsuEvent> (*Build)(_Fields fields);
};

// Tested in this order; any other first field (breaks, storyboard, "1" videos) is ignored.
constexpr _EventKind EventKinds[] = {
    {"Sample", 5, "[Events] Sound effect: Syntax error", BuildSoundEffect},
    {"Video", 3, "[Events] Video: Syntax error", BuildVideo},
    {"0", 5, "[Events] Background: Syntax error", BuildBackground},
};

constexpr std::size_t TimingPointFieldCount = 8;
constexpr std::size_t HitObjectMinFieldCount = 5;
constexpr std::size_t SpinnerFieldCount = 6;
// Older format versions write sliders without edge sounds (8 fields); the game reads them.
constexpr std::size_t SliderMinFieldCount = 8;
constexpr std::size_t SliderEdgeSoundsField = 8;
constexpr std::string_view HitObjectSyntaxError = "[HitObjects] Syntax error";

// Splits "x:y" into a node; a piece without a colon is a broken line.
OsuSliderNode ReadSliderNode(std::string_view piece, std::vector<std::string_view>& coordinates)
{
    SplitFields(piece, ':', coordinates);
    if (coordinates.size() < 2)
        Fail(HitObjectSyntaxError);
    OsuSliderNode node;
    node.X = static_cast<std::uint16_t>(ReadUnsigned(coordinates[0]));
    node.Y = static_cast<std::uint16_t>(ReadUnsigned(coordinates[1]));
    return node;
}

// "B|150:100|200:100,1,100,2|0": the curve letter, the inner nodes, the end node, then the
// length (field 8) and the edge sounds (field 9), the last of which belongs to the end node.
std::shared_ptr<OsuHitObject> BuildSlider(_Fields fields, _Scratch& scratch)
{
    if (fields.size() < SliderMinFieldCount)
        Fail(HitObjectSyntaxError);
    auto slider = std::make_shared<OsuSlider>();

    std::vector<std::string_view>& curve = scratch.CurvePieces;
    SplitFields(fields[5], '|', curve);
    if (curve.size() < 2)
        Fail(HitObjectSyntaxError);
    slider->CurveType = curve.front().empty() ? '\0' : curve.front().front();
    slider->Nodes.reserve(curve.size() - 2);
    for (std::size_t i = 1; i + 1 < curve.size(); ++i)
        slider->Nodes.push_back(ReadSliderNode(curve[i], scratch.Coordinates));
    slider->EndNode = ReadSliderNode(curve.back(), scratch.Coordinates);

    slider->Length = ReadReal(fields[7]);

    if (fields.size() <= SliderEdgeSoundsField)
        return slider;
    std::vector<std::string_view>& edges = scratch.EdgeSounds;
    SplitFields(fields[SliderEdgeSoundsField], '|', edges);
    if (edges.size() > slider->Nodes.size() + 1)
        Fail(HitObjectSyntaxError);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        slider->Nodes[i].HitSound = static_cast<std::uint8_t>(ReadUnsigned(edges[i]));
    slider->EndNode.HitSound = static_cast<std::uint8_t>(ReadUnsigned(edges.back()));
    return slider;
}

std::shared_ptr<OsuHitObject> BuildCircle(_Fields, _Scratch&)
{
    return std::make_shared<OsuCircle>();
}

std::shared_ptr<OsuHitObject> BuildSpinner(_Fields fields, _Scratch&)
{
    if (fields.size() < SpinnerFieldCount)
        Fail(HitObjectSyntaxError);
    auto spinner = std::make_shared<OsuSpinner>();
    spinner->EndTime = static_cast<std::int32_t>(ReadSigned(fields[5]));
    return spinner;
}

// "64,192,1000,128,0,1500:0:0:0:70:kick.wav": the release time opens the last field, which
// the caller has already cut into scratch.Extras.
std::shared_ptr<OsuHitObject> BuildHold(_Fields, _Scratch& scratch)
{
    auto hold = std::make_shared<OsuHold>();
    hold->EndTime = static_cast<std::int32_t>(ReadSigned(scratch.Extras.First));
    return hold;
}

struct _HitObjectType {
    std::uint8_t Code; // the low 8 bits of the type field; bit 2 (4) is the new-combo flag
    std::shared_ptr<OsuHitObject> (*Build)(_Fields fields, _Scratch& scratch);
    // Fields a line needs before its last one is the hit-sample field: a shorter line ends in
    // another field of the kind (a spinner's end time, a slider's length or edge sounds).
    std::size_t SampleFieldCount;
    // Pieces the last field needs before its last one can name a sample: a hold's field starts
    // with the end time, which alone names no file.
    std::size_t SamplePieceCount;
};

constexpr _HitObjectType HitObjectTypes[] = {
    {1, BuildCircle, 5, 1},
    {5, BuildCircle, 5, 1},
    {2, BuildSlider, 11, 1},
    {6, BuildSlider, 11, 1},
    {8, BuildSpinner, 7, 1},
    {12, BuildSpinner, 7, 1},
    {128, BuildHold, 6, 2},
    {132, BuildHold, 6, 2},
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

    const auto rule = std::ranges::find(section.Keys, key, &_KeyRule::Key);
    if (rule != section.Keys.end()) {
        rule->Apply(beatmap, value);
        return;
    }
    if (std::ranges::find(section.IgnoredKeys, key) != section.IgnoredKeys.end())
        return;
    Fail(section.UnknownKey, key);
}

// "0,0,\"bg.jpg\",0,0": the first field names the kind; kinds the model does not keep
// (breaks, storyboard) are skipped, kinds it keeps must have their exact field count.
void ReadEventLine(std::string_view line, OsuBeatmap& beatmap, _Scratch& scratch)
{
    std::vector<std::string_view>& fields = scratch.Fields;
    SplitFields(line, ',', fields);
    if (fields.empty())
        Fail("[Events] Syntax error");

    const auto kind = std::ranges::find(EventKinds, fields.front(), &_EventKind::FirstField);
    if (kind == std::end(EventKinds))
        return;
    if (fields.size() != kind->FieldCount)
        Fail(kind->SyntaxError);
    beatmap.Events.push_back(kind->Build(fields));
}

// "1000,-50,4,2,1,60,0,1": offset, beat length, meter, sample set, sample index, volume,
// uninherited flag (0 means inherited), kiai flag.
void ReadTimingPointLine(std::string_view line, OsuBeatmap& beatmap, _Scratch& scratch)
{
    std::vector<std::string_view>& fields = scratch.Fields;
    SplitFields(line, ',', fields);
    if (fields.size() != TimingPointFieldCount)
        Fail("[TimingPoints] Syntax error");

    OsuTimingPoint& point = beatmap.TimingPoints.emplace_back();
    point.Offset = static_cast<std::int32_t>(ReadSigned(fields[0]));
    point.MillisecondsPerBeat = ReadReal(fields[1]);
    point.Meter = static_cast<std::uint16_t>(ReadUnsigned(fields[2]));
    point.SampleSet = static_cast<std::uint8_t>(ReadUnsigned(fields[3]));
    point.SampleIndex = static_cast<std::uint8_t>(ReadUnsigned(fields[4]));
    point.Volume = static_cast<std::uint8_t>(ReadUnsigned(fields[5]));
    point.Inherited = ReadUnsigned(fields[6]) == 0;
    point.KiaiMode = ReadUnsigned(fields[7]) != 0;
}

// Without quotes in the field only its first and last colon matter: no need to cut it all.
// quotes: whether the line holds any.
_Extras CutExtras(std::string_view field, bool quotes, std::vector<std::string_view>& pieces)
{
    if (!quotes) {
        const std::size_t first = field.find(':');
        if (first == std::string_view::npos)
            return {field, field, 1};
        return {field.substr(0, first), field.substr(field.rfind(':') + 1), 2};
    }
    SplitFields(field, ':', pieces);
    return {pieces.front(), pieces.back(), std::min<std::size_t>(pieces.size(), 2)};
}

// "x,y,time,type,hitSound[,kind's fields][,extras]". The extras are the last field cut at
// colons; where that field is the hit-sample field, a last piece other than "" or "0" names
// the sample.
void ReadHitObjectLine(std::string_view line, OsuBeatmap& beatmap, _Scratch& scratch)
{
    std::vector<std::string_view>& fields = scratch.Fields;
    const bool quotes = SplitFields(line, ',', fields);
    if (fields.size() < HitObjectMinFieldCount)
        Fail(HitObjectSyntaxError);

    const std::uint64_t type = ReadUnsigned(fields[3]);
    const auto code = static_cast<std::uint8_t>(type);
    const auto kind = std::ranges::find(HitObjectTypes, code, &_HitObjectType::Code);
    if (kind == std::end(HitObjectTypes)) {
        std::string number;
        AppendNumber(number, code);
        Fail("[HitObjects] Unknown HitObject type: ", number);
    }

    scratch.Extras = CutExtras(fields.back(), quotes, scratch.ExtraPieces);
    std::shared_ptr<OsuHitObject> object = kind->Build(fields, scratch);
    object->X = static_cast<std::uint16_t>(ReadUnsigned(fields[0]));
    object->Y = static_cast<std::uint16_t>(ReadUnsigned(fields[1]));
    object->Time = static_cast<std::int32_t>(ReadSigned(fields[2]));
    object->HitSound = static_cast<std::uint8_t>(ReadUnsigned(fields[4]));
    object->NewCombo = (type & 4) != 0;

    const std::string_view sample = scratch.Extras.Last;
    const bool namesSample = fields.size() >= kind->SampleFieldCount && scratch.Extras.Pieces >= kind->SamplePieceCount;
    if (namesSample && !sample.empty() && sample != "0")
        object->SampleFilename = scratch.SampleTexts(sample);
    beatmap.HitObjects.push_back(std::move(object));
}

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
        return ReadEventLine(line, beatmap, scratch);
    case _Section::TimingPoints:
        return ReadTimingPointLine(line, beatmap, scratch);
    case _Section::HitObjects:
        return ReadHitObjectLine(line, beatmap, scratch);
    }
    Fail("Unknown section");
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
    const auto entry = std::ranges::find(SectionTable, name, &_SectionName::Name);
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
