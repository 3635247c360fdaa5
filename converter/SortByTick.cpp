#include "converter/ChartPlacement.h"

#include <algorithm>

namespace Tapscribe::_Detail {

namespace {

// Stable, in linear time: the ticks of a chart span at most its 1000 measures (and a dropped
// end one tick before them).
void CountingSortByTick(std::vector<Placement>& placements)
{
    const auto earlier = [](const Placement& a, const Placement& b) { return a.At < b.At; };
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

} // namespace

// Ticks only go backwards where a hold's end moved earlier: a few notes of a long list, each
// moved back behind the notes of its tick, as an insertion sort would, which keeps list order
// within a tick. Should the moves grow as long as the list, the rest is sorted by counting.
void SortByTick(std::vector<Placement>& placements)
{
    const auto before = [](Tick tick, const Placement& p) { return tick < p.At; };
    std::size_t budget = placements.size();
    for (auto next = placements.begin() + (placements.empty() ? 0 : 1); next < placements.end(); ++next) {
        if (next->At >= (next - 1)->At)
            continue;
        const auto to = std::upper_bound(placements.begin(), next, next->At, before);
        const auto moves = static_cast<std::size_t>(next - to);
        if (moves > budget)
            return CountingSortByTick(placements);
        budget -= moves;
        std::rotate(to, next, next + 1);
    }
}

} // namespace Tapscribe::_Detail
