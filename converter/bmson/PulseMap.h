#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tapscribe::_Detail {

// A tempo from a moment of the beatmap on.
struct TempoChange {
    std::int32_t Time = 0; // ms
    double Bpm = 0.0;
};

// Times of the beatmap as pulses of a bmson chart: pulse 0 is the chart's start, Resolution
// pulses a beat. A player changes tempo at a whole pulse, so each change goes to the pulse
// nearest to when the player, at the tempo before, reaches the change's time; later pulses
// count from there, so the rounding of one change never adds to the next.
class PulseMap {
public:
    // The largest pulse a player reads (signed 32 bits).
    static constexpr std::int64_t MaxPulse = 2147483647;
    // Half a pulse stays under half a millisecond at the slowest tempo a beatmap can have
    // (60000 ms a beat); a longer chart takes fewer pulses a beat.
    static constexpr std::int64_t MaxResolution = 60000;

    // changes: ordered by time, each a positive finite tempo, the first in force from start
    // on (also where it lies later). start and last: the earliest and latest time to place.
    PulseMap(const std::vector<TempoChange>& changes, std::int32_t start, double last);

    std::int64_t Resolution() const { return _Resolution; }
    double Last() const { return _Last; }
    double InitialBpm() const { return _Segments.front().Bpm; }

    // The nearest pulse to a time at or after the start.
    std::int64_t PulseOf(double time) const;

    // The same, for times asked mostly in order: segment is where the search starts, the
    // segment of the last time asked, and is left at this time's. Any start gives the same pulse.
    std::int64_t PulseOf(double time, std::size_t& segment) const;

    struct Segment {
        std::int64_t Pulse;  // where the tempo starts
        double Time;         // when a player reaches that pulse (ms)
        double Bpm;
        std::int32_t Source; // the time of the change
    };
    // The tempo from the chart's start, then every change at a later pulse, in pulse order.
    const std::vector<Segment>& Segments() const { return _Segments; }

private:
    static std::int64_t _ResolutionFor(const std::vector<TempoChange>& changes, std::int32_t start, double last);
    double _PulsesPerMs(double bpm) const;
    std::size_t _SegmentOf(double time) const;
    bool _InSegment(double time, std::size_t segment) const;
    std::int64_t _PulseIn(const Segment& segment, double time) const;

    std::int64_t _Resolution = 1;
    double _Last = 0.0;
    std::vector<Segment> _Segments;
};

} // namespace Tapscribe::_Detail
