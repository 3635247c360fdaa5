#include "converter/Channels.h"
#include "converter/bms/ChartGrid.h"
#include "converter/bms/Tempos.h"
#include "converter/TscConverter.h"

#include <limits>
#include <optional>

namespace Tapscribe {

using _Detail::BpmChannel;

namespace {

constexpr double MillisecondsPerMinute = 60000.0;

// A stretch of constant tempo: from StartTime on, positions grow from StartPosition at Rate
// measures per minute (tempo / meter: 120 BPM in 4/4 is 30 measures a minute). StartTime is
// a double: after a tempo change it is when a player reaches the change's slot.
struct Segment {
    double StartTime;
    double StartPosition;
    double Rate;
};

// Both times are whole numbers far below 2^53, so the difference is exact: two 32-bit times
// can lie more than 2^31 ms apart, which 32-bit arithmetic would overflow.
double PositionAt(const Segment& segment, std::int32_t time)
{
    const double elapsed = static_cast<double>(time) - segment.StartTime;
    return elapsed / MillisecondsPerMinute * segment.Rate + segment.StartPosition;
}

// The chart starts at the earliest note, shifted by Offset grid slots, under the tempo of the
// first timing point (or of the settings), also for notes before that point.
Segment OpeningSegment(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, std::int32_t firstTime)
{
    const _Detail::Tempo opening = _Detail::OpeningTempo(beatmap, settings);
    return {static_cast<double>(firstTime), settings.Offset / static_cast<double>(settings.MaxGridSize),
            opening.Bpm / static_cast<double>(opening.Meter)};
}

// A player changes tempo at the start of the slot the change lands in, not at its exact
// place: a change at 1003 ms in the slot that starts at 1000 ms takes effect at 1000 ms. So
// the next segment starts where the player sees the change (that slot, shifted by Offset like
// every position) and when the old tempo brings the player there. Continuing from the exact
// place instead would add the rounding of every change to all later notes.
class TempoWalk {
public:
    TempoWalk(const Segment& opening, const TscConverterSettings& settings)
        : _Segment(opening), _GridSize(settings.MaxGridSize), _Shift(opening.StartPosition)
    {
    }

    // The note's position; a tempo change also starts the next segment. Nothing lies before the
    // slot of the last change: a note between the change and the moment the player reaches the
    // change's slot goes into that slot.
    double Place(std::int32_t time, std::optional<double> rateAfter)
    {
        const double exact = Tapscribe::PositionAt(_Segment, time);
        const double position = exact < _FloorPosition ? _FloorPosition : exact;
        if (rateAfter)
            _ChangeTempo(time, position, position == exact, *rateAfter);
        return position;
    }

private:
    void _ChangeTempo(std::int32_t time, double position, bool atItsTime, double rate)
    {
        Segment next{static_cast<double>(time), position, rate};
        if (const auto tick = _Detail::TickInChart(position, _GridSize)) {
            const _Detail::Tick changeTick = _Floor.Raise(*tick);
            _Floor.MoveTo(changeTick);
            next.StartPosition = static_cast<double>(changeTick) / _GridSize + _Shift;
            _FloorPosition = next.StartPosition;
            // On a slot line the change takes effect at its own time, exactly.
            if (!(atItsTime && next.StartPosition == position))
                next.StartTime = _Segment.StartTime + (next.StartPosition - _Segment.StartPosition) /
                                                          _Segment.Rate * MillisecondsPerMinute;
        }
        _Segment = next;
    }

    Segment _Segment;
    std::uint8_t _GridSize;
    double _Shift;
    _Detail::TempoChangeFloor _Floor;
    double _FloorPosition = -std::numeric_limits<double>::infinity();
};

// Measures per minute after a change: its tempo over the meter of its timing point.
double RateAfter(const TscConverter::_Note& change, const Osu::OsuBeatmap& beatmap, const std::vector<double>& bpms)
{
    const double bpm = bpms.at(change.Id.Value - std::size_t{1});
    const double meter = beatmap.TimingPoints.at(change.Index).Meter;
    return bpm / meter;
}

} // namespace

// Replaces the time (ms) of every note by its position in measures from the earliest note.
void TscConverter::_ConvertTimeToPosition(const Osu::OsuBeatmap& beatmap, std::vector<_Note>& notes,
                                          const std::vector<double>& bpms) const
{
    if (notes.empty())
        return;
    TempoWalk walk(OpeningSegment(beatmap, _Settings, notes.front().Time), _Settings);
    for (_Note& note : notes) {
        const std::int32_t time = note.Time; // Position overwrites it below
        // The change itself still lies at the old tempo's position.
        std::optional<double> rateAfter;
        if (note.Channel == BpmChannel)
            rateAfter = RateAfter(note, beatmap, bpms);
        note.Position = walk.Place(time, rateAfter);
    }
}

} // namespace Tapscribe
