#include "converter/Channels.h"
#include "converter/NoteList.h"
#include "converter/bms/ChartGrid.h"
#include "converter/bms/Tempos.h"
#include "converter/TscConverter.h"

#include <algorithm>
#include <cmath>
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

// In double: two 32-bit times can lie more than 2^31 ms apart, which 32-bit arithmetic would
// overflow, and a song's start is a fraction of a millisecond.
double PositionAt(const Segment& segment, double time)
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
    // shift: every position's offset, Offset grid slots.
    TempoWalk(const Segment& opening, const TscConverterSettings& settings, double shift)
        : _Segment(opening), _GridSize(settings.MaxGridSize), _Shift(shift)
    {
    }

    // The note's position; a tempo change also starts the next segment. Nothing lies before the
    // slot of the last change: a note between the change and the moment the player reaches the
    // change's slot goes into that slot.
    double Place(double time, std::optional<double> rateAfter)
    {
        const double exact = Tapscribe::PositionAt(_Segment, time);
        const double position = exact < _FloorPosition ? _FloorPosition : exact;
        if (rateAfter)
            _ChangeTempo(time, position, position == exact, *rateAfter);
        return position;
    }

private:
    void _ChangeTempo(double time, double position, bool atItsTime, double rate)
    {
        Segment next{time, position, rate};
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

// Where a chart for players starts. Its measures keep the beat of the first timing point, so
// that the notes on that beat lie on slot lines, and the song starts at its exact lag: when
// the song comes first, measure 0 is a lead-in from the song's start to the first measure
// line on that beat, and lasts exactly that long.
struct PlayerStart {
    double Origin;      // the beatmap time of slot 0 of the first measure on the beat
    double SongTime;    // the song's exact start
    double LeadIn = 0;  // ms of measure 0 before Origin; 0 for none
};

class StartForPlayers {
public:
    StartForPlayers(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings,
                    const std::vector<double>& bpms)
        : _Beatmap(beatmap), _Settings(settings), _Bpms(bpms), _Opening(_Detail::OpeningTempo(beatmap, settings))
    {
    }

    // A tempo change that keeps the opening tempo changes nothing for a player, wherever it
    // lies: the first timing point itself may come before the song.
    bool KeepsTempo(const TscConverter::_Note& note) const
    {
        return note.Channel == BpmChannel &&
               RateAfter(note, _Beatmap, _Bpms) == _Opening.Bpm / static_cast<double>(_Opening.Meter);
    }

    std::optional<PlayerStart> Of(const std::vector<TscConverter::_Note>& notes) const
    {
        const auto first = std::find_if(notes.begin(), notes.end(), [this](const auto& note) {
            return !_Detail::IsSongNote(note) && !KeepsTempo(note);
        });
        if (first == notes.end())
            return std::nullopt;
        const double songTime = -_Settings.SongDelay;
        const double beat = _Settings.UseTimingPoints ? _Beatmap.TimingPoints.at(0).Offset : first->Time;
        const double measure = _Opening.Meter * MillisecondsPerMinute / _Opening.Bpm;
        const double start = std::min<double>(songTime, first->Time);
        const double measures = std::floor((beat - start) / measure);
        if (!(measure > 0.0) || !std::isfinite(measure) || !std::isfinite(measures))
            return std::nullopt;
        // The first line on the beat at or after the chart's first moment, less than a measure on.
        PlayerStart chart{beat - measures * measure, songTime};
        if (!(chart.Origin > start))
            return chart;
        // A lead-in measure plays at the opening tempo throughout.
        const bool tempoInLeadIn = std::any_of(first, notes.end(), [&](const auto& note) {
            return note.Time < chart.Origin && note.Channel == BpmChannel && !KeepsTempo(note);
        });
        if (songTime < first->Time && !tempoInLeadIn) {
            // Notes before that line: the lead-in ends on the first slot line of the beat
            // after the song's start instead, so that they too lie on slot lines.
            if (first->Time < chart.Origin) {
                const double slot = measure / _Settings.MaxGridSize;
                chart.Origin = beat - std::floor((beat - songTime) / slot) * slot;
            }
            if (chart.Origin > songTime) {
                chart.LeadIn = chart.Origin - songTime;
                return chart;
            }
        }
        if (chart.Origin > start)
            chart.Origin -= measure; // no lead-in: the chart starts on the beat, before every note
        return chart;
    }

private:
    const Osu::OsuBeatmap& _Beatmap;
    const TscConverterSettings& _Settings;
    const std::vector<double>& _Bpms;
    _Detail::Tempo _Opening;
};

} // namespace

// Replaces the time (ms) of every note by its position in measures from the earliest note.
// Returns the length of measure 0 where a chart for players starts with a lead-in (0 for none),
// as a measure-length line gives it: 1 is four beats.
double TscConverter::_ConvertTimeToPosition(const Osu::OsuBeatmap& beatmap, std::vector<_Note>& notes,
                                            const std::vector<double>& bpms) const
{
    if (notes.empty())
        return 0.0;
    Segment opening = OpeningSegment(beatmap, _Settings, notes.front().Time);
    std::optional<PlayerStart> start;
    const StartForPlayers players(beatmap, _Settings, bpms);
    if (_Settings.PlayerTiming)
        start = players.Of(notes);
    if (start) {
        opening.StartTime = start->Origin;
        if (start->LeadIn > 0.0)
            opening.StartPosition += 1.0;
    }
    const double shift = _Settings.Offset / static_cast<double>(_Settings.MaxGridSize);
    TempoWalk walk(opening, _Settings, shift);
    for (_Note& note : notes) {
        const bool song = start && _Detail::IsSongNote(note);
        const double time = song ? start->SongTime : note.Time; // Position overwrites it below
        if (start && start->LeadIn > 0.0 && time < start->Origin) {
            // In the lead-in, which the song opens: before it lie only changes that keep the
            // opening tempo, at its start.
            note.Position = shift + std::max(0.0, time - start->SongTime) / start->LeadIn;
            continue;
        }
        // The change itself still lies at the old tempo's position.
        std::optional<double> rateAfter;
        if (note.Channel == BpmChannel)
            rateAfter = RateAfter(note, beatmap, bpms);
        note.Position = walk.Place(time, rateAfter);
    }
    if (!start || start->LeadIn <= 0.0)
        return 0.0;
    const _Detail::Tempo tempo = _Detail::OpeningTempo(beatmap, _Settings);
    constexpr double BeatsOfAPlainMeasure = 4.0;
    return start->LeadIn * tempo.Bpm / (MillisecondsPerMinute * BeatsOfAPlainMeasure);
}

} // namespace Tapscribe
