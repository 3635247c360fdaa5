/*
 * Turns a beatmap into plain text that a test can compare as one string. Describer holds a
 * default-constructed beatmap next to the given one and writes a line for each added member whose
 * values differ, with the Text overloads choosing the format by member type. DescribeBeatmap then
 * appends the events, timing points and hit objects to the same stream, so member lines come
 * first.
 */
#include "BeatmapDescription.h"

#include <charconv>
#include <sstream>

namespace OsuTest {

namespace {

using Osu::OsuBeatmap;

std::string Text(const std::string& value)
{
    return value;
}

std::string Text(double value)
{
    // to_chars without a precision gives the shortest text that reads back to the same double,
    // such as 333.333. That takes at most 24 characters, so the result needs no error check.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string Text(bool value)
{
    return value ? "1" : "0";
}

// One-byte integers are promoted to int here and print as numbers, not as characters. A bool also
// satisfies std::integral, but the non-template overload above wins for it.
template <std::integral Integer>
std::string Text(Integer value)
{
    return std::to_string(value);
}

std::string Text(const std::vector<std::int32_t>& values)
{
    std::string text;
    for (std::int32_t value : values)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

std::string Text(const std::vector<std::string>& values)
{
    std::string text;
    // Brackets around each piece keep empty ones visible: "a", "" and "b" give [a][][b].
    for (const std::string& value : values)
        text += "[" + value + "]";
    return text;
}

class Describer {
public:
    explicit Describer(const OsuBeatmap& beatmap) : _beatmap(beatmap) {}

    template <typename Member>
    Describer& Add(std::string_view name, Member OsuBeatmap::*member)
    {
        // Asks only for operator==, which also works for the vector members. A NaN equals nothing,
        // itself included, so it is always written, while -0.0 equals a fresh 0.0 and is left out.
        if (!(_beatmap.*member == _fresh.*member))
            _out << name << "=" << Text(_beatmap.*member) << "\n";
        return *this;
    }

    std::ostringstream& Out() { return _out; }

private:
    const OsuBeatmap& _beatmap;
    const OsuBeatmap _fresh;
    std::ostringstream _out;
};

std::string DescribeTimingPoint(const Osu::OsuTimingPoint& point)
{
    return "TimingPoint " + Text(point.Offset) + " beat=" + Text(point.MillisecondsPerBeat) + " meter="
        + Text(point.Meter) + " set=" + Text(point.SampleSet) + " index=" + Text(point.SampleIndex)
        + " volume=" + Text(point.Volume) + (point.Inherited ? " inherited" : "") + (point.KiaiMode ? " kiai" : "")
        + (point.OmitFirstBarLine ? " omit-first-bar-line" : "");
}

// A linear slider's text form drops its inner nodes; name them so that no read data hides.
std::string DescribeHitObject(const Osu::OsuHitObject& object)
{
    std::string text = "HitObject " + object.ToString();
    const auto* slider = dynamic_cast<const Osu::OsuSlider*>(&object);
    // For L|1:2|3:4 with edge sounds 6|7 the object's own text shows only 3:4 and 7, and this adds
    // " nodes 1:2/6". Other objects give a null pointer from the cast and skip it.
    if (slider && slider->CurveType == 'L' && !slider->Nodes.empty()) {
        text += " nodes";
        for (const Osu::OsuSliderNode& node : slider->Nodes)
            text += " " + Text(node.X) + ":" + Text(node.Y) + "/" + Text(node.HitSound);
    }
    return text;
}

} // namespace

std::string DescribeBeatmap(const OsuBeatmap& beatmap)
{
    Describer describer(beatmap);
    // The order of these calls fixes the order of the lines, whatever order the input had.
    // Expected texts in the tests depend on it, so a new member changes them only where it differs
    // from its default.
    describer.Add("AudioFilename", &OsuBeatmap::AudioFilename)
        .Add("AudioLeadIn", &OsuBeatmap::AudioLeadIn)
        .Add("PreviewTime", &OsuBeatmap::PreviewTime)
        .Add("Countdown", &OsuBeatmap::Countdown)
        .Add("SampleSet", &OsuBeatmap::SampleSet)
        .Add("StackLeniency", &OsuBeatmap::StackLeniency)
        .Add("Mode", &OsuBeatmap::Mode)
        .Add("LetterboxInBreaks", &OsuBeatmap::LetterboxInBreaks)
        .Add("SpecialStyle", &OsuBeatmap::SpecialStyle)
        .Add("WidescreenStoryboard", &OsuBeatmap::WidescreenStoryboard)
        .Add("Bookmarks", &OsuBeatmap::Bookmarks)
        .Add("DistanceSpacing", &OsuBeatmap::DistanceSpacing)
        .Add("BeatDivisor", &OsuBeatmap::BeatDivisor)
        .Add("GridSize", &OsuBeatmap::GridSize)
        .Add("TimelineZoom", &OsuBeatmap::TimelineZoom)
        .Add("Title", &OsuBeatmap::Title)
        .Add("TitleUnicode", &OsuBeatmap::TitleUnicode)
        .Add("Artist", &OsuBeatmap::Artist)
        .Add("ArtistUnicode", &OsuBeatmap::ArtistUnicode)
        .Add("Creator", &OsuBeatmap::Creator)
        .Add("Version", &OsuBeatmap::Version)
        .Add("Source", &OsuBeatmap::Source)
        .Add("Tags", &OsuBeatmap::Tags)
        .Add("BeatmapID", &OsuBeatmap::BeatmapID)
        .Add("BeatmapSetID", &OsuBeatmap::BeatmapSetID)
        .Add("HPDrainRate", &OsuBeatmap::HPDrainRate)
        .Add("CircleSize", &OsuBeatmap::CircleSize)
        .Add("OverallDifficulty", &OsuBeatmap::OverallDifficulty)
        .Add("HasOverallDifficulty", &OsuBeatmap::HasOverallDifficulty)
        .Add("ApproachRate", &OsuBeatmap::ApproachRate)
        .Add("SliderMultiplier", &OsuBeatmap::SliderMultiplier)
        .Add("SliderTickRate", &OsuBeatmap::SliderTickRate);

    std::ostringstream& out = describer.Out();
    for (const auto& event : beatmap.Events)
        out << "Event " << event->ToString() << "\n";
    for (const Osu::OsuTimingPoint& point : beatmap.TimingPoints)
        out << DescribeTimingPoint(point) << "\n";
    for (const auto& object : beatmap.HitObjects)
        out << DescribeHitObject(*object) << "\n";
    return out.str();
}

} // namespace OsuTest
