#include "converter/bmson/BmsonTiming.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace Tapscribe::_Detail {

namespace {

constexpr double ShortestBeat = 6.0;
constexpr double LongestBeat = 60000.0;

// NaN, which the game refuses to load, is read as the longest beat.
double GameBeatLength(double milliseconds)
{
    if (std::isnan(milliseconds))
        return LongestBeat;
    return std::clamp(milliseconds, ShortestBeat, LongestBeat);
}

double GameSliderVelocity(double beatLength)
{
    if (!(beatLength < 0))
        return 1.0;
    return std::clamp(100.0 / -beatLength, 0.1, 10.0);
}

// Places of the timing points in time order; points of one time keep file order.
std::vector<std::size_t> TimeOrder(const std::vector<Osu::OsuTimingPoint>& points)
{
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&points](std::size_t a, std::size_t b) { return points[a].Offset < points[b].Offset; });
    return order;
}

} // namespace

std::vector<TimingSection> TimingSections(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings)
{
    std::vector<TimingSection> sections;
    if (!settings.UseTimingPoints) {
        TimingSection fixed;
        fixed.BeatLength = GameBeatLength(60000.0 / settings.Bpm);
        fixed.Meter = settings.Meter == 0 ? 4 : settings.Meter;
        sections.push_back(fixed);
        return sections;
    }
    for (const std::size_t place : TimeOrder(beatmap.TimingPoints)) {
        const Osu::OsuTimingPoint& point = beatmap.TimingPoints[place];
        if (point.Inherited)
            continue;
        const TimingSection section{point.Offset, GameBeatLength(point.MillisecondsPerBeat),
                                    static_cast<std::uint16_t>(point.Meter == 0 ? 4 : point.Meter),
                                    point.OmitFirstBarLine};
        if (!sections.empty() && sections.back().Time == point.Offset)
            sections.back() = section;
        else
            sections.push_back(section);
    }
    if (sections.empty())
        sections.push_back(TimingSection{});
    return sections;
}

std::optional<std::vector<double>> BarLineTimes(const std::vector<TimingSection>& sections, double start,
                                                double end)
{
    // The game stops a section's lines short of the next by more than a rounding error.
    constexpr double Tolerance = 1e-7;
    std::vector<double> times;
    for (std::size_t place = 0; place < sections.size(); ++place) {
        const double from = std::max<double>(sections[place].Time, start);
        const double to = place + 1 < sections.size() ? sections[place + 1].Time : end;
        const double measure = sections[place].BeatLength * sections[place].Meter;
        // Times from a count, not a running sum, so that no rounding adds up.
        for (std::size_t count = 0;; ++count) {
            const double time = from + static_cast<double>(count) * measure;
            if (!(to - time > Tolerance))
                break;
            if (count == 0 && sections[place].OmitFirstBarLine && time == sections[place].Time)
                continue;
            if (times.size() == MaxBarLines)
                return std::nullopt;
            times.push_back(time);
        }
    }
    return times;
}

std::vector<ScrollChange> ScrollChanges(const Osu::OsuBeatmap& beatmap)
{
    std::vector<ScrollChange> changes;
    double rate = 1.0;
    for (const std::size_t place : TimeOrder(beatmap.TimingPoints)) {
        const Osu::OsuTimingPoint& point = beatmap.TimingPoints[place];
        const ScrollChange change{static_cast<double>(point.Offset),
                                  point.Inherited ? GameSliderVelocity(point.MillisecondsPerBeat) : 1.0};
        if (!changes.empty() && changes.back().Time == change.Time) {
            changes.back() = change; // the later point of one time governs
            continue;
        }
        changes.push_back(change);
    }
    // Keep only the changes: a point that sets the rate in force again does nothing.
    std::vector<ScrollChange> kept;
    for (const ScrollChange& change : changes)
        if (change.Rate != rate) {
            kept.push_back(change);
            rate = change.Rate;
        }
    return kept;
}

} // namespace Tapscribe::_Detail
