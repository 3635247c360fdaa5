#include "osu/HitObjectLines.h"

#include "text/NumberText.h"
#include "osu/FieldSplitter.h"
#include "osu/NumberReaders.h"
#include "osu/ReadFailure.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>

namespace Osu::_Detail {

namespace {

using _Fields = std::span<const std::string_view>;

// The last field of a hit-object line cut at colons: its first piece (a hold's release time),
// its last piece (where the sample file is named) and how many pieces, 2 standing for two or
// more.
struct _Extras {
    std::string_view First;
    std::string_view Last;
    std::size_t Pieces = 1;
};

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
        FailRead(HitObjectSyntaxError);
    OsuSliderNode node;
    node.X = static_cast<std::uint16_t>(ReadUnsigned(coordinates[0]));
    node.Y = static_cast<std::uint16_t>(ReadUnsigned(coordinates[1]));
    return node;
}

// "B|150:100|200:100,1,100,2|0": the curve letter, the inner nodes, the end node, then the
// length (field 8) and the edge sounds (field 9), the last of which belongs to the end node.
std::shared_ptr<OsuHitObject> BuildSlider(_Fields fields, const _Extras&, HitObjectScratch& scratch)
{
    if (fields.size() < SliderMinFieldCount)
        FailRead(HitObjectSyntaxError);
    auto slider = HitObjectStore::Make<OsuSlider>(scratch.Objects);

    std::vector<std::string_view>& curve = scratch.CurvePieces;
    SplitFields(fields[5], '|', curve);
    if (curve.size() < 2)
        FailRead(HitObjectSyntaxError);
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
        FailRead(HitObjectSyntaxError);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        slider->Nodes[i].HitSound = static_cast<std::uint8_t>(ReadUnsigned(edges[i]));
    slider->EndNode.HitSound = static_cast<std::uint8_t>(ReadUnsigned(edges.back()));
    return slider;
}

std::shared_ptr<OsuHitObject> BuildCircle(_Fields, const _Extras&, HitObjectScratch& scratch)
{
    return HitObjectStore::Make<OsuCircle>(scratch.Objects);
}

std::shared_ptr<OsuHitObject> BuildSpinner(_Fields fields, const _Extras&, HitObjectScratch& scratch)
{
    if (fields.size() < SpinnerFieldCount)
        FailRead(HitObjectSyntaxError);
    auto spinner = HitObjectStore::Make<OsuSpinner>(scratch.Objects);
    spinner->EndTime = static_cast<std::int32_t>(ReadSigned(fields[5]));
    return spinner;
}

// "64,192,1000,128,0,1500:0:0:0:70:kick.wav": the release time opens the last field, which
// the caller has already cut into extras.
std::shared_ptr<OsuHitObject> BuildHold(_Fields, const _Extras& extras, HitObjectScratch& scratch)
{
    auto hold = HitObjectStore::Make<OsuHold>(scratch.Objects);
    hold->EndTime = static_cast<std::int32_t>(ReadSigned(extras.First));
    return hold;
}

struct _HitObjectType {
    std::uint8_t Code; // the low 8 bits of the type field; bit 2 (4) is the new-combo flag
    std::shared_ptr<OsuHitObject> (*Build)(_Fields fields, const _Extras& extras, HitObjectScratch& scratch);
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

} // namespace

// "x,y,time,type,hitSound[,kind's fields][,extras]". The extras are the last field cut at
// colons; where that field is the hit-sample field, a last piece other than "" or "0" names
// the sample.
void ReadHitObjectLine(std::string_view line, OsuBeatmap& beatmap, HitObjectScratch& scratch)
{
    std::vector<std::string_view>& fields = scratch.Fields;
    const bool quotes = SplitFields(line, ',', fields);
    if (fields.size() < HitObjectMinFieldCount)
        FailRead(HitObjectSyntaxError);

    const std::uint64_t type = ReadUnsigned(fields[3]);
    const auto code = static_cast<std::uint8_t>(type);
    const auto kind = std::find_if(std::begin(HitObjectTypes), std::end(HitObjectTypes),
        [&](const _HitObjectType& candidate) { return candidate.Code == code; });
    if (kind == std::end(HitObjectTypes)) {
        std::string number;
        Text::AppendInteger(number, code);
        FailRead("[HitObjects] Unknown HitObject type: ", number);
    }

    const _Extras extras = CutExtras(fields.back(), quotes, scratch.ExtraPieces);
    std::shared_ptr<OsuHitObject> object = kind->Build(fields, extras, scratch);
    object->X = static_cast<std::uint16_t>(ReadUnsigned(fields[0]));
    object->Y = static_cast<std::uint16_t>(ReadUnsigned(fields[1]));
    object->Time = static_cast<std::int32_t>(ReadSigned(fields[2]));
    object->HitSound = static_cast<std::uint8_t>(ReadUnsigned(fields[4]));
    object->NewCombo = (type & 4) != 0;

    const std::string_view sample = extras.Last;
    const bool namesSample = fields.size() >= kind->SampleFieldCount && extras.Pieces >= kind->SamplePieceCount;
    if (namesSample && !sample.empty() && sample != "0")
        object->SampleFilename = scratch.Samples(sample);
    beatmap.HitObjects.push_back(std::move(object));
}

} // namespace Osu::_Detail
