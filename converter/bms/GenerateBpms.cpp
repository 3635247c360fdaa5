#include "converter/bms/Signatures.h"
#include "converter/SortedSet.h"
#include "converter/bms/Tempos.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"
#include "text/Message.h"

namespace Tapscribe {

// The distinct tempos of the timing points, ascending; the place of a tempo counted from 1 is
// its id in the chart ("#BPM01" is the slowest).
std::vector<double> TscConverter::_GenerateBpms(const Osu::OsuBeatmap& beatmap) const
{
    std::vector<double> bpms;
    if (!_Settings.UseTimingPoints)
        return bpms;
    // An inherited point scales the tempo before it, so the map must open with an uninherited one.
    if (beatmap.TimingPoints.empty() || beatmap.TimingPoints.front().Inherited)
        throw TscException(
            Text::MessageIn(_Detail::Signatures::GenerateBpms, "First TimingPoint should be non-inherited"));

    bpms.reserve(beatmap.TimingPoints.size());
    _Detail::ForEachTempo(beatmap.TimingPoints, _Detail::TempoFromInherited(_Settings),
                          [&bpms](std::size_t, double tempo) { bpms.push_back(tempo); });
    _Detail::SortDistinct(bpms);
    return bpms;
}

} // namespace Tapscribe
