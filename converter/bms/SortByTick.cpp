#include "converter/bms/SortByTick.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Tapscribe::_Detail {

namespace {

// One stable counting pass into buffer, then swapped: placements by their digit, each below
// count.size().
template <class Digit>
void CountingPass(std::vector<Placement>& placements, std::vector<Placement>& buffer, std::vector<std::size_t>& count,
                  Digit digit)
{
    std::fill(count.begin(), count.end(), 0);
    for (const Placement& placement : placements)
        ++count[digit(placement)];
    std::size_t next = 0;
    for (std::size_t& slot : count)
        next += std::exchange(slot, next);
    for (const Placement& placement : placements)
        buffer[count[digit(placement)]++] = placement;
    placements.swap(buffer);
}

} // namespace

// Stable, in linear time. Ticks that span no more places than there are placements are
// counted in one pass, one place per tick; a sparser list is counted on 9 bits of the tick at
// a time, lowest first, into 512 places. The ticks of a chart span at most its 1000 measures
// (and a dropped end one tick before them), under 2^18: two such passes. Ticks only go
// backwards where a hold's end moved earlier, so most lists are in order already.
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
    const std::uint32_t span = key(*high);
    std::vector<Placement> buffer(placements.size());
    if (span < placements.size()) {
        std::vector<std::size_t> count(std::size_t{span} + 1);
        CountingPass(placements, buffer, count, key);
        return;
    }

    constexpr unsigned DigitBits = 9;
    constexpr std::uint32_t Digits = std::uint32_t{1} << DigitBits;
    const unsigned passes = (static_cast<unsigned>(std::bit_width(span)) + DigitBits - 1) / DigitBits;
    std::vector<std::size_t> count(Digits);
    for (unsigned pass = 0; pass < passes; ++pass)
        CountingPass(placements, buffer, count, [&key, pass](const Placement& placement) {
            return (key(placement) >> (pass * DigitBits)) & (Digits - 1);
        });
}

} // namespace Tapscribe::_Detail
