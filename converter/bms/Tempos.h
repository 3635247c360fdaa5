#pragma once

// The timing points as a .bms chart reads them: every tempo exactly as the beatmap writes it,
// in file order, so that the chart is the same byte for byte on every run and system. The
// bmson side reads the same points as the game plays them instead (bmson/BmsonTiming.h):
// beat lengths held to the game's limits, points ordered by time. Each is right for its
// format; they are kept apart on purpose.

#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"
#include "osu/OsuTimingPoint.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Tapscribe::_Detail {

// Beats per minute of an uninherited point: "500" ms per beat is 120 BPM.
inline double UninheritedTempo(const Osu::OsuTimingPoint& point)
{
    return 60000.0 / point.MillisecondsPerBeat;
}

struct Tempo {
    double Bpm;
    std::uint16_t Meter;
};

// The tempo before the first change: the first timing point's, or the settings' without
// timing points. It also holds for notes before that point.
inline Tempo OpeningTempo(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings)
{
    if (!settings.UseTimingPoints)
        return {settings.Bpm, settings.Meter};
    const Osu::OsuTimingPoint& first = beatmap.TimingPoints.at(0);
    return {UninheritedTempo(first), first.Meter};
}

// Whether inherited points change the tempo: not where they are shown as scroll speed.
inline bool TempoFromInherited(const TscConverterSettings& settings)
{
    return settings.UseInheritedTimingPoints && !settings.PlayerTiming;
}

// Calls visit(place, tempo) for every timing point that changes the tempo, in list order.
// The BPM table and the BPM-change notes both come from here, so a note's tempo is found in
// the table by exact equality. An inherited point holds -100 / velocity multiplier
// ("-50" doubles the speed): it scales the tempo of the last uninherited point before it.
template <class Visit>
void ForEachTempo(const std::vector<Osu::OsuTimingPoint>& points, bool useInherited, Visit visit)
{
    double last = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t place = 0; place < points.size(); ++place) {
        const Osu::OsuTimingPoint& point = points[place];
        double tempo;
        if (point.Inherited) {
            if (!useInherited)
                continue;
            tempo = last / (point.MillisecondsPerBeat / -100.0);
        } else {
            tempo = UninheritedTempo(point);
            last = tempo;
        }
        visit(place, tempo);
    }
}

} // namespace Tapscribe::_Detail
