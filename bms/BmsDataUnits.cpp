#include "bms/BmsDataUnits.h"

#include "bms/IdText.h"

#include <cstddef>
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

void BmsReferenceListDataUnit::Compact()
{
    const std::size_t size = List.size();
    std::uint64_t step = size;
    for (std::size_t i = 1; i < size && step > 1; ++i)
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
