#include "converter/bmson/PulseMap.h"

#include <algorithm>
#include <cmath>

namespace Tapscribe::_Detail {

namespace {

constexpr double MillisecondsPerMinute = 60000.0;

// Pulses are far below 2^53 and the beat count is finite: the result fits 64 bits.
std::int64_t NearestPulse(double pulse)
{
    return std::llround(pulse);
}

// The tempo in force at the start: the last change at or before it, else the first change.
std::size_t OpeningChange(const std::vector<TempoChange>& changes, std::int32_t start)
{
    std::size_t opening = 0;
    while (opening + 1 < changes.size() && changes[opening + 1].Time <= start)
        ++opening;
    return opening;
}

} // namespace

PulseMap::PulseMap(const std::vector<TempoChange>& changes, std::int32_t start, double last)
    : _Resolution(_ResolutionFor(changes, start, last)), _Last(last)
{
    std::size_t next = OpeningChange(changes, start);
    _Segments.push_back({0, static_cast<double>(start), changes[next].Bpm, start});
    for (++next; next < changes.size(); ++next) {
        const TempoChange& change = changes[next];
        Segment& current = _Segments.back();
        if (change.Bpm == current.Bpm)
            continue; // nothing changes, and nothing is rounded
        const double perMs = _PulsesPerMs(current.Bpm);
        const std::int64_t pulse = NearestPulse(static_cast<double>(current.Pulse) +
                                                (static_cast<double>(change.Time) - current.Time) * perMs);
        if (pulse <= current.Pulse) {
            // Within half a pulse of the change before: the later one governs from that pulse.
            current.Bpm = change.Bpm;
            current.Source = change.Time;
            continue;
        }
        const double reached = current.Time + static_cast<double>(pulse - current.Pulse) / perMs;
        _Segments.push_back({pulse, reached, change.Bpm, change.Time});
    }
}

std::int64_t PulseMap::PulseOf(double time) const
{
    return _PulseIn(_Segments[_SegmentOf(time)], time);
}

std::int64_t PulseMap::PulseOf(double time, std::size_t& segment) const
{
    if (!_InSegment(time, segment))
        segment = _SegmentOf(time);
    return _PulseIn(_Segments[segment], time);
}

// The last segment whose change lies at or before the time; the first for an earlier time.
std::size_t PulseMap::_SegmentOf(double time) const
{
    auto after = std::upper_bound(_Segments.begin(), _Segments.end(), time,
                                  [](double at, const Segment& segment) { return at < segment.Source; });
    return after == _Segments.begin() ? 0 : static_cast<std::size_t>(after - _Segments.begin()) - 1;
}

// Whether _SegmentOf would give this segment, the changes being in time order: the first
// segment also takes the times before it. A NaN fails every comparison and takes the search.
bool PulseMap::_InSegment(double time, std::size_t segment) const
{
    if (segment >= _Segments.size())
        return false;
    const bool fromHere = segment == 0 || time >= _Segments[segment].Source;
    const bool beforeNext = segment + 1 == _Segments.size() || time < _Segments[segment + 1].Source;
    return fromHere && beforeNext;
}

std::int64_t PulseMap::_PulseIn(const Segment& segment, double time) const
{
    const std::int64_t pulse =
        NearestPulse(static_cast<double>(segment.Pulse) + (time - segment.Time) * _PulsesPerMs(segment.Bpm));
    // Nothing lies before the pulse of the tempo change before it.
    return std::max(pulse, segment.Pulse);
}

// As many pulses a beat as keep the latest time within MaxPulse, with room for the rounding
// of the changes, and no more than MaxResolution.
std::int64_t PulseMap::_ResolutionFor(const std::vector<TempoChange>& changes, std::int32_t start, double last)
{
    std::size_t next = OpeningChange(changes, start);
    double beats = 0.0;
    double from = start;
    double bpm = changes[next].Bpm;
    for (++next; next < changes.size() && changes[next].Time < last; ++next) {
        beats += (changes[next].Time - from) * bpm / MillisecondsPerMinute;
        from = changes[next].Time;
        bpm = changes[next].Bpm;
    }
    beats += std::max(0.0, last - from) * bpm / MillisecondsPerMinute;
    constexpr double Room = MaxPulse * 0.999;
    if (!(beats * MaxResolution > Room))
        return MaxResolution;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(Room / beats));
}

double PulseMap::_PulsesPerMs(double bpm) const
{
    return bpm * static_cast<double>(_Resolution) / MillisecondsPerMinute;
}

} // namespace Tapscribe::_Detail
