#include "converter/AsHold.h"
#include "converter/TscConverter.h"
#include "converter/bmson/BmsonTiming.h"
#include "converter/bmson/PulseMap.h"

#include <algorithm>
#include <cmath>

namespace Tapscribe {

namespace {

// The earliest and the latest moment the chart shows: notes, hold ends and the timing points
// it uses. The chart starts at the earliest, so that no pulse is negative.
struct Span {
    std::int32_t First;
    std::int32_t Last;

    void Add(std::int32_t time)
    {
        First = std::min(First, time);
        Last = std::max(Last, time);
    }
};

Span SpanOf(const Osu::OsuBeatmap& beatmap, const std::vector<TscConverter::_Note>& notes,
            const TscConverterSettings& settings)
{
    Span span{notes.front().Time, notes.back().Time};
    // The song may start between two milliseconds.
    span.Add(static_cast<std::int32_t>(std::floor(-settings.SongDelay)));
    for (const auto& object : beatmap.HitObjects)
        if (const Osu::OsuHold* hold = _Detail::AsHold(*object))
            span.Add(hold->EndTime);
    if (settings.UseTimingPoints)
        for (const Osu::OsuTimingPoint& point : beatmap.TimingPoints)
            if (!point.Inherited || settings.UseInheritedTimingPoints)
                span.Add(point.Offset);
    return span;
}

} // namespace

// The pulse of every moment: resolution and tempo changes chosen for this beatmap, a tempo
// change at the start of every timing section. The chart reaches one millisecond past its
// last moment, where the game ends its bar lines.
_Detail::PulseMap TscConverter::_ConvertTimeToPulse(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                                    const std::vector<_Detail::TimingSection>& sections) const
{
    std::vector<_Detail::TempoChange> tempos;
    tempos.reserve(sections.size());
    for (const _Detail::TimingSection& section : sections)
        tempos.push_back({section.Time, 60000.0 / section.BeatLength});
    const Span span = SpanOf(beatmap, notes, _Settings);
    return _Detail::PulseMap(tempos, span.First, static_cast<double>(span.Last) + 1.0);
}

} // namespace Tapscribe
