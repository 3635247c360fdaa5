#include "converter/Tempos.h"
#include "converter/TscConverter.h"

namespace Tapscribe {

namespace {

constexpr std::uint8_t BpmChannel = 8;
constexpr double MillisecondsPerMinute = 60000.0;

// A stretch of constant tempo: from StartTime on, positions grow from StartPosition at Rate
// measures per minute (tempo / meter: 120 BPM in 4/4 is 30 measures a minute).
struct Segment {
    std::int64_t StartTime;
    double StartPosition;
    double Rate;
};

// The difference is taken in 64 bits: two 32-bit times can be more than 2^31 ms apart.
double PositionAt(const Segment& segment, std::int32_t time)
{
    const double elapsed = static_cast<double>(std::int64_t{time} - segment.StartTime);
    return elapsed / MillisecondsPerMinute * segment.Rate + segment.StartPosition;
}

// The chart starts at the earliest note, shifted by Offset grid slots, under the tempo of the
// first timing point (or of the settings), also for notes before that point.
Segment OpeningSegment(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, std::int32_t firstTime)
{
    double bpm = settings.Bpm;
    double meter = settings.Meter;
    if (settings.UseTimingPoints) {
        const Osu::OsuTimingPoint& first = beatmap.TimingPoints.at(0);
        bpm = _Detail::UninheritedTempo(first);
        meter = first.Meter;
    }
    return {firstTime, settings.Offset / static_cast<double>(settings.MaxGridSize), bpm / meter};
}

// A tempo change starts a new segment where the old one has brought it.
Segment SegmentAfterChange(const TscConverter::_Note& change, std::int32_t time, double position,
                           const Osu::OsuBeatmap& beatmap, const std::vector<double>& bpms)
{
    const double bpm = bpms.at(change.Id.Value - std::size_t{1});
    const double meter = beatmap.TimingPoints.at(change.Index).Meter;
    return {time, position, bpm / meter};
}

} // namespace

// Replaces the time (ms) of every note by its position in measures from the earliest note.
void TscConverter::_ConvertTimeToPosition(const Osu::OsuBeatmap& beatmap, std::vector<_Note>& notes,
                                          const std::vector<double>& bpms) const
{
    if (notes.empty())
        return;
    Segment segment = OpeningSegment(beatmap, _Settings, notes.front().Time);
    for (_Note& note : notes) {
        const std::int32_t time = note.Time; // Position overwrites it below
        const double position = PositionAt(segment, time);
        // The change itself still lies at the old tempo's position.
        if (note.Channel == BpmChannel)
            segment = SegmentAfterChange(note, time, position, beatmap, bpms);
        note.Position = position;
    }
}

} // namespace Tapscribe
