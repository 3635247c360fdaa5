#pragma once

#include "bms/BmsIds.h"

#include <cstdint>
#include <string>

namespace Tapscribe::_Detail {

// The id of list entry `number` (1 for the first entry). Beyond 1295 it fails with the
// BmsReferenceId range error naming the number itself, also where the number does not fit
// the 16 bits of an id: narrowing 65537 first would give the valid id "01".
Bms::BmsReferenceId ReferenceIdOf(std::uint64_t number);

// Fails with the BmsSectionId range error for a measure number beyond 999; `measure` is a
// whole number, given as a double so that no measure is too large to be named.
[[noreturn]] void ThrowMeasureOutOfRange(double measure);

} // namespace Tapscribe::_Detail
