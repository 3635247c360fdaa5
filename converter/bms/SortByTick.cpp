#include "converter/bms/SortByTick.h"

#include <algorithm>

namespace Tapscribe::_Detail {

// Stable, in linear time: the ticks of a chart span at most its 1000 measures (and a dropped
// end one tick before them). Ticks only go backwards where a hold's end moved earlier, so most
// lists are in order already.
void SortByTick(std::vector<Placement>& placements)
{
    const auto earlier = [](const Placement& a, const Placement& b) { return a.At < b.At; };
    if (std::is_sorted(placements.begin(), placements.end(), earlier))
        return;
    const auto [low, high] = std::minmax_element(placements.begin(), placements.end(), earlier);
    const Tick lowest = low->At;
    std::vector<std::size_t> first(static_cast<std::size_t>(high->At - lowest) + 2, 0);
    for (const Placement& placement : placements)
        ++first[static_cast<std::size_t>(placement.At - lowest) + 1];
    for (std::size_t tick = 1; tick < first.size(); ++tick)
        first[tick] += first[tick - 1];
    std::vector<Placement> sorted(placements.size());
    for (const Placement& placement : placements)
        sorted[first[static_cast<std::size_t>(placement.At - lowest)]++] = placement;
    placements.swap(sorted);
}

} // namespace Tapscribe::_Detail
