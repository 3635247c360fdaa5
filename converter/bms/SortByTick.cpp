#include "converter/bms/SortByTick.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Tapscribe::_Detail {

// Stable, in linear time: a counting sort on 9 bits of the tick at a time, lowest first. The
// ticks of a chart span at most its 1000 measures (and a dropped end one tick before them),
// under 2^18, so two passes, each counting into 512 places rather than one place per tick of
// the chart. Ticks only go backwards where a hold's end moved earlier, so most lists are in
// order already.
void SortByTick(std::vector<Placement>& placements)
{
    const auto earlier = [](const Placement& a, const Placement& b) { return a.At < b.At; };
    if (std::is_sorted(placements.begin(), placements.end(), earlier))
        return;
    const auto [low, high] = std::minmax_element(placements.begin(), placements.end(), earlier);
    const std::int64_t lowest = low->At;
    const auto key = [lowest](const Placement& placement) {
        return static_cast<std::uint32_t>(std::int64_t{placement.At} - lowest);
    };

    constexpr unsigned DigitBits = 9;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    const unsigned passes = (static_cast<unsigned>(std::bit_width(key(*high))) + DigitBits - 1) / DigitBits;
    std::vector<Placement> buffer(placements.size());
    for (unsigned pass = 0; pass < passes; ++pass) {
        const auto digit = [&key, pass](const Placement& placement) {
            return (key(placement) >> (pass * DigitBits)) & (Digits - 1);
        };
        std::array<std::size_t, Digits> count{};
        for (const Placement& placement : placements)
            ++count[digit(placement)];
        std::size_t next = 0;
        for (std::size_t& slot : count)
            next += std::exchange(slot, next);
        for (const Placement& placement : placements)
            buffer[count[digit(placement)]++] = placement;
        placements.swap(buffer);
    }
}

} // namespace Tapscribe::_Detail
