#include "bms/BmsDataUnits.h"

#include "bms/IdText.h"
#include "bms/NumberFormat.h"

#include <cstddef>
#include <numeric>

namespace Bms {

// Pure, yet defined: every unit's destruction runs it.
BmsDataUnit::~BmsDataUnit() = default;

std::string BmsDataUnit::LineKey() const
{
    std::string key;
    key.reserve(5);
    _Detail::AppendSectionIdText(key, Section);
    // Channels above 99 have no two-digit name; they keep all their digits rather than
    // turning the tens digit into a letter.
    if (Channel < 10)
        key += '0';
    _Detail::AppendDecimal(key, Channel);
    return key;
}

void BmsReferenceListDataUnit::Compact()
{
    const std::size_t size = List.size();
    std::uint64_t step = size;
    for (std::size_t i = 1; i < size; ++i)
        if (List[i].Value != 0)
            step = std::gcd(step, static_cast<std::uint64_t>(i));
    // The gcd of the list length and the occupied positions divides the length, so the kept
    // slots are exactly every step-th one; step is 0 only for an empty list.
    if (step <= 1)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; i += static_cast<std::size_t>(step))
        List[kept++] = List[i];
    List.resize(kept);
}

} // namespace Bms
