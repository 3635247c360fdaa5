#include "bms/BmsDataUnits.h"

#include "bms/IdText.h"

#include <cstddef>
#include <cstdint>
#include <numeric>

namespace Bms {

// Pure, yet defined: every unit's destruction runs it.
BmsDataUnit::~BmsDataUnit() = default;

std::string BmsDataUnit::LineKey() const
{
    std::string key;
    _Detail::AppendLineKey(key, Section, Channel);
    return key;
}

namespace {

// The gcd of the list length and the occupied positions: the kept slots are every step-th one.
// 32-bit division where the length allows, as it always does for a chart's grid.
template <class Size>
Size SlotStep(const std::vector<BmsReferenceId>& list)
{
    auto step = static_cast<Size>(list.size());
    _Detail::ForEachOccupied(list, [&step](std::size_t at) {
        const auto place = static_cast<Size>(at);
        if (place % step != 0)
            step = std::gcd(step, place);
        return step > 1;
    });
    return step;
}

} // namespace

void BmsReferenceListDataUnit::Compact()
{
    // Step 0 comes only from an empty list, 1 from a list with nothing to drop.
    const std::size_t step = List.size() <= UINT32_MAX ? SlotStep<std::uint32_t>(List) : SlotStep<std::size_t>(List);
    if (step <= 1)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < List.size(); i += step)
        List[kept++] = List[i];
    List.resize(kept);
}

} // namespace Bms
