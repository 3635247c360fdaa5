#pragma once

#include "converter/bms/PlaceNotes.h"

#include <vector>

namespace Tapscribe::_Detail {

// Sorts by tick and keeps list order within a tick, as a stable sort would.
void SortByTick(std::vector<Placement>& placements);

} // namespace Tapscribe::_Detail
