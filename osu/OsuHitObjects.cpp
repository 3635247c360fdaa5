/*
 * Turns hit objects back into .osu lines. Each ToString starts from CommonPrefix, which gets the
 * type code through the virtual GetTypeCode, then appends what its own kind adds and ends with the
 * sample filename. Text grows in a single string, and the objects themselves stay unchanged.
 */
#include "osu/OsuHitObjects.h"

#include "text/NumberText.h"

namespace Osu {

namespace {

using Text::AppendInteger;
using Text::AppendGeneral;

// A slider's length is written like printf's %g: 100 -> "100", 1234567 -> "1.23457e+06".
constexpr int LengthSignificantDigits = 6;

void AppendSampleFilename(std::string& text, const OsuHitObject& object)
{
    // With a null pointer nothing is added, so the line ends at the colon the caller has just
    // written.
    if (object.SampleFilename)
        text += *object.SampleFilename;
}

// "X,Y,Time,Type,HitSound," — the five fields every hit-object line opens with.
std::string CommonPrefix(const OsuHitObject& object)
{
    std::string text;
    AppendInteger(text, object.X);
    text += ',';
    AppendInteger(text, object.Y);
    text += ',';
    AppendInteger(text, object.Time);
    text += ',';
    AppendInteger(text, object.GetTypeCode());
    text += ',';
    AppendInteger(text, object.HitSound);
    text += ',';
    return text;
}

// Adds the new-combo bit to the kind's own bit: a circle's 1 becomes 5, a hold's 128 becomes 132.
std::uint8_t TypeCode(const OsuHitObject& object, std::uint8_t plain)
{
    constexpr std::uint8_t newComboBit = 4;
    return object.NewCombo ? static_cast<std::uint8_t>(plain | newComboBit) : plain;
}

void AppendPoint(std::string& text, const OsuSliderNode& node)
{
    text += '|';
    AppendInteger(text, node.X);
    text += ':';
    AppendInteger(text, node.Y);
}

} // namespace

// The derived destructors call this one, so the pure virtual declaration still needs a body.
OsuHitObject::~OsuHitObject() = default;

std::uint8_t OsuCircle::GetTypeCode() const
{
    return TypeCode(*this, 1);
}

std::uint8_t OsuSlider::GetTypeCode() const
{
    return TypeCode(*this, 2);
}

std::uint8_t OsuSpinner::GetTypeCode() const
{
    return TypeCode(*this, 8);
}

std::uint8_t OsuHold::GetTypeCode() const
{
    return TypeCode(*this, 128);
}

// "64,192,1000,1,0,0:0:0:0:kick.wav"
std::string OsuCircle::ToString() const
{
    std::string text = CommonPrefix(*this);
    text += "0:0:0:0:";
    AppendSampleFilename(text, *this);
    return text;
}

// "448,192,1000,128,0,1500:0:0:0:0:" — the end time leads the extras field.
std::string OsuHold::ToString() const
{
    std::string text = CommonPrefix(*this);
    AppendInteger(text, EndTime);
    text += ":0:0:0:0:";
    AppendSampleFilename(text, *this);
    return text;
}

// "256,192,1000,8,0,3000,0:0:0:0:"
std::string OsuSpinner::ToString() const
{
    std::string text = CommonPrefix(*this);
    AppendInteger(text, EndTime);
    text += ",0:0:0:0:";
    AppendSampleFilename(text, *this);
    return text;
}

// "100,100,1000,2,0,B|150:100|200:100,2,100,2|0,0:0|0:0,0:0:0:0:". A linear slider writes
// only its end point, a repeat count of 1 and only the end node's edge sound.
std::string OsuSlider::ToString() const
{
    const bool linear = CurveType == 'L';
    std::string text = CommonPrefix(*this);
    text += CurveType;
    if (!linear) {
        for (const OsuSliderNode& node : Nodes)
            AppendPoint(text, node);
    }
    AppendPoint(text, EndNode);

    text += ',';
    // Each entry of Nodes adds one pass to the one that finishes at EndNode: a single node gives
    // 2, an empty list gives 1.
    AppendInteger(text, linear ? std::size_t{1} : Nodes.size() + 1);
    text += ',';
    AppendGeneral(text, Length, LengthSignificantDigits);

    text += ',';
    if (!linear) {
        // A bar follows each node's sound and EndNode's sound closes the list, so the sounds match
        // the repeat count and no bar trails: one node with 2 and an end with 0 give "2|0".
        for (const OsuSliderNode& node : Nodes) {
            AppendInteger(text, node.HitSound);
            text += '|';
        }
    }
    AppendInteger(text, EndNode.HitSound);
    text += ",0:0|0:0,0:0:0:0:";
    AppendSampleFilename(text, *this);
    return text;
}

} // namespace Osu
