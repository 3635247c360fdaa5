#include "converter/bms/Scrolls.h"

#include "converter/SortedSet.h"

namespace Tapscribe::_Detail {

std::vector<ScrollChange> ChartScrollChanges(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings)
{
    if (!settings.PlayerTiming || !settings.UseTimingPoints || !settings.UseInheritedTimingPoints)
        return {};
    return ScrollChanges(beatmap);
}

std::vector<double> ScrollSpeeds(const std::vector<ScrollChange>& changes)
{
    std::vector<double> speeds;
    speeds.reserve(changes.size());
    for (const ScrollChange& change : changes)
        speeds.push_back(change.Rate);
    SortDistinct(speeds);
    return speeds;
}

} // namespace Tapscribe::_Detail
