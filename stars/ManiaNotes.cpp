/*
 * Turns a beatmap's hit objects into one note each, with a column, an end and a whole-millisecond
 * key, and puts them in the game's order. ManiaNotes hands the objects one by one to a _NoteMaker,
 * which takes the column from x, or from a seeded generator for spinners, and a slider's end from
 * its path and the timing lines. Notes must be made in the map's own object order, before any
 * sorting, because the generator's state carries over from one spinner to the next.
 */
#include "stars/ManiaNotes.h"

#include "stars/GameSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace Stars {

namespace {

constexpr float MinCircleSize = 1.0f;
constexpr float MaxCircleSize = 18.0f;
constexpr std::int32_t MaxOddColumns = 10;
constexpr float PlayfieldWidth = 512.0f;
constexpr double ShortestSpinnerHold = 100.0;
constexpr double LongestSpinnerInFirstColumn = 1000.0;
constexpr std::uint8_t FinishHitSound = 4;
constexpr std::uint8_t NewComboBit = 4;
constexpr std::uint8_t SliderCode = 2;
constexpr std::uint8_t SpinnerCode = 8;
constexpr std::uint8_t HoldCode = 128;

// The game reads the [Difficulty] values as single precision.
float Single(double value, float lo, float hi)
{
    return static_cast<float>(std::clamp(value, static_cast<double>(lo), static_cast<double>(hi)));
}

// osu!stable's xorshift generator, which places spinners.
class _Xorshift {
public:
    explicit _Xorshift(std::uint32_t seed) : _X(seed) {}

    // The mask keeps 31 bits and the factor is 1 / 2^31, so the result lies in [0, 1): even
    // 2147483647 / 2147483648 is below 1, which keeps a column scaled from it in range.
    double Next()
    {
        const std::uint32_t t = _X ^ (_X << 11);
        _X = _Y;
        _Y = _Z;
        _Z = _W;
        _W = _W ^ (_W >> 19) ^ t ^ (t >> 8);
        return static_cast<double>(_W & 0x7FFFFFFFu) * (1.0 / 2147483648.0);
    }

private:
    std::uint32_t _X;
    // Fixed and non-zero, so a seed of 0 still gives a running sequence; an all-zero state would
    // yield 0 forever.
    std::uint32_t _Y = 842502087u;
    std::uint32_t _Z = 3579807591u;
    std::uint32_t _W = 273326509u;
};

std::uint32_t SpinnerSeed(const Osu::OsuBeatmap& beatmap)
{
    const float hp = Single(beatmap.HPDrainRate, 0.0f, 10.0f);
    const float cs = Single(beatmap.CircleSize, MinCircleSize, MaxCircleSize);
    const float od = beatmap.HasOverallDifficulty ? Single(beatmap.OverallDifficulty, 0.0f, 10.0f) : 5.0f;
    const float ar = Single(beatmap.ApproachRate, 0.0f, 10.0f);
    const float sum = hp + cs;
    // HP 8, circle size 7, overall 8 and approach 5 give 15 * 20 + 329 + 5 = 634. The middle term,
    // 329.6, is truncated; the others are rounded, halves to even in the default mode, so a sum of
    // 14.5 counts as 14.
    const auto seed = static_cast<std::int32_t>(std::nearbyint(sum)) * 20
        + static_cast<std::int32_t>(static_cast<double>(od) * 41.2) + static_cast<std::int32_t>(std::nearbyint(ar));
    return static_cast<std::uint32_t>(seed);
}

// The timing lines in time order (file order among equal times), searched for a slider's
// beat length and velocity.
class _Timing {
public:
    explicit _Timing(const std::vector<Osu::OsuTimingPoint>& points) : _Points(points)
    {
        // Until's binary search needs this order.
        std::stable_sort(_Points.begin(), _Points.end(),
            [](const Osu::OsuTimingPoint& left, const Osu::OsuTimingPoint& right) { return left.Offset < right.Offset; });
    }

    // The latest uninherited line at or before time; before the first, the first.
    double BeatLength(double time) const
    {
        const Osu::OsuTimingPoint* found = nullptr;
        for (const Osu::OsuTimingPoint& point : Until(time))
            if (!point.Inherited)
                found = &point;
        // No uninherited line lies at or before time: the first later one serves, and 1000 ms when
        // the map has none.
        if (!found) {
            const auto first = std::find_if(_Points.begin(), _Points.end(),
                [](const Osu::OsuTimingPoint& point) { return !point.Inherited; });
            if (first == _Points.end())
                return 1000.0;
            found = &*first;
        }
        return std::clamp(found->MillisecondsPerBeat, 6.0, 60000.0);
    }

    // From the latest line at or before time; at equal times an inherited line wins.
    double Velocity(double time) const
    {
        const std::span<const Osu::OsuTimingPoint> until = Until(time);
        if (until.empty())
            return 1.0;
        const std::int32_t latest = until.back().Offset;
        const Osu::OsuTimingPoint* found = &until.back();
        for (auto point = until.rbegin(); point != until.rend() && point->Offset == latest; ++point) {
            if (point->Inherited) {
                found = &*point;
                break;
            }
        }
        const double beatLength = found->MillisecondsPerBeat;
        // A negative value is a percentage of the beat: -50 gives 100 / 50 = 2, and -2000 gives
        // 0.05, raised to 0.1.
        return std::clamp(beatLength < 0.0 ? 100.0 / -beatLength : 1.0, 0.1, 10.0);
    }

private:
    // A view into _Points, valid while this object lives; empty when time precedes every line.
    std::span<const Osu::OsuTimingPoint> Until(double time) const
    {
        const auto end = std::upper_bound(_Points.begin(), _Points.end(), time,
            [](double at, const Osu::OsuTimingPoint& point) { return at < static_cast<double>(point.Offset); });
        return {_Points.data(), static_cast<std::size_t>(end - _Points.begin())};
    }

    std::vector<Osu::OsuTimingPoint> _Points;
};

// The length the game travels along a slider's path.
double SliderDistance(const Osu::OsuSlider& slider)
{
    std::vector<std::pair<float, float>> points;
    points.reserve(slider.Nodes.size() + 2);
    points.emplace_back(slider.X, slider.Y);
    for (const Osu::OsuSliderNode& node : slider.Nodes)
        points.emplace_back(node.X, node.Y);
    points.emplace_back(slider.EndNode.X, slider.EndNode.Y);

    // A path that never leaves its start has no length, whatever Length says.
    if (std::all_of(points.begin(), points.end(), [&](const auto& point) { return point == points.front(); }))
        return 0.0;
    if (points[points.size() - 1] != points[points.size() - 2])
        return slider.Length;
    // The last point is doubled, so the straight lines between the points cap the length: (0,0),
    // (3,4), (3,4) add up to 5, and a Length of 100 becomes 5.
    double polyline = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float dx = points[i].first - points[i - 1].first;
        const float dy = points[i].second - points[i - 1].second;
        polyline += std::sqrt(dx * dx + dy * dy);
    }
    return std::min(slider.Length, polyline);
}

// A slider plays as a hold as long as the slider lasts. The model keeps no repeat count,
// so a slider counts one span.
double SliderDuration(const Osu::OsuSlider& slider, const _Timing& timing, double sliderMultiplier)
{
    const double start = slider.Time;
    const double distance = SliderDistance(slider);
    // Distance per millisecond: multiplier 1.4, velocity 1 and 500 ms a beat give 140 / 500 =
    // 0.28, so a distance of 140 lasts 500 ms. The clamps on all three keep this above 0 for the
    // division below.
    const double velocity = 100.0 * sliderMultiplier * timing.Velocity(start) / timing.BeatLength(start);
    return distance / velocity;
}

// Keeps a reference to the map, which must outlive it. Make is to be called once per object in
// list order: a skipped or repeated spinner could move the columns of later ones.
class _NoteMaker {
public:
    explicit _NoteMaker(const Osu::OsuBeatmap& beatmap)
        : _Columns(ManiaColumns(beatmap)), _ColumnWidth(PlayfieldWidth / static_cast<float>(_Columns)),
          _SliderMultiplier(std::clamp(beatmap.SliderMultiplier, 0.4, 3.6)), _Random(SpinnerSeed(beatmap)),
          _Beatmap(beatmap)
    {
    }

    ManiaNote Make(const Osu::OsuHitObject& object)
    {
        const double start = object.Time;
        ManiaNote note{start, 0, object.Time};
        // The new-combo bit is dropped first, so 6 and 2 are both sliders.
        switch (object.GetTypeCode() & ~NewComboBit) {
        case HoldCode:
            note.End = std::max(start, static_cast<double>(static_cast<const Osu::OsuHold&>(object).EndTime));
            break;
        case SpinnerCode:
            Spinner(static_cast<const Osu::OsuSpinner&>(object), note);
            return note;
        case SliderCode:
            // Not raised to start as a hold's end is: a slider of negative length ends before it
            // starts, and the strain calculation has a branch for such notes.
            note.End = start + SliderDuration(static_cast<const Osu::OsuSlider&>(object), Timing(), _SliderMultiplier);
            break;
        default:
            break;
        }
        note.Column = Column(object.X);
        return note;
    }

private:
    std::int32_t Column(std::uint16_t x) const
    {
        // With 7 columns each is 73.14 wide: x 109 gives 1.49, column 1, and x 512 gives 7,
        // brought back to 6.
        const float position = std::floor(static_cast<float>(x) / _ColumnWidth);
        return static_cast<std::int32_t>(std::clamp(position, 0.0f, static_cast<float>(_Columns - 1)));
    }

    // A spinner too short to hold is a note; its column is drawn at random, as the game draws it.
    void Spinner(const Osu::OsuSpinner& spinner, ManiaNote& note)
    {
        const double end = std::max(note.Start(), static_cast<double>(spinner.EndTime));
        if (end - note.Start() >= ShortestSpinnerHold)
            note.End = end;
        const std::int32_t lo = _Columns == 8 ? 1 : 0;
        if (lo == 1 && (spinner.HitSound & FinishHitSound) && end - note.Start() < LongestSpinnerInFirstColumn) {
            // Returns without drawing, so the generator stays where it is for the next spinner.
            note.Column = 0;
            return;
        }
        // With 8 columns lo is 1 and the draw gives 1 to 7.
        note.Column = static_cast<std::int32_t>(lo + _Random.Next() * (_Columns - lo));
    }

    // Made for the first slider, so a map without sliders never copies or sorts its timing lines.
    const _Timing& Timing()
    {
        if (!_TimingLines)
            _TimingLines = std::make_unique<_Timing>(_Beatmap.TimingPoints);
        return *_TimingLines;
    }

    // Must stay declared before _ColumnWidth, whose initializer divides by it.
    std::int32_t _Columns;
    float _ColumnWidth;
    double _SliderMultiplier;
    _Xorshift _Random;
    const Osu::OsuBeatmap& _Beatmap;
    std::unique_ptr<_Timing> _TimingLines;
};

} // namespace

std::int32_t ManiaColumns(const Osu::OsuBeatmap& beatmap)
{
    const float circleSize = Single(beatmap.CircleSize, MinCircleSize, MaxCircleSize);
    const auto columns = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::nearbyint(circleSize)));
    // 11 gives 10 and 13 gives 12, while 9 stays 9.
    return columns > MaxOddColumns ? columns / 2 * 2 : columns;
}

std::vector<ManiaNote> ManiaNotes(const Osu::OsuBeatmap& beatmap)
{
    std::vector<ManiaNote> notes;
    notes.reserve(beatmap.HitObjects.size());
    _NoteMaker maker(beatmap);
    bool ordered = true;
    for (const std::shared_ptr<Osu::OsuHitObject>& object : beatmap.HitObjects) {
        notes.push_back(maker.Make(*object));
        ordered = ordered && (notes.size() < 2 || notes[notes.size() - 2].Key <= notes.back().Key);
    }
    // Maps are written in time order: only an unordered one pays for the stable sort.
    if (!ordered)
        std::stable_sort(notes.begin(), notes.end(), [](const ManiaNote& a, const ManiaNote& b) { return a.Key < b.Key; });
    // The order this leaves within a chord depends on the order it is given, so it must run after
    // the notes are in time order with chords still in the map's order.
    GameSort(notes);
    return notes;
}

} // namespace Stars
