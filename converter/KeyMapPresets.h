#pragma once

#include "converter/ColumnLayouts.h"

#include <cstdint>
#include <vector>

namespace Tapscribe {

// The fixed layouts: entry k is the BMS channel of column k. Only 7 keys have a layout;
// every other key count gives an empty map.
std::vector<std::uint8_t> MakeKeyMap(std::uint8_t KeyCount, bool LongNote, bool PlayerOne, bool O2ManiaLayout);

// Each column on a key of its own, left to right, in the order of the bmson layouts: 1 to 5
// keys on 11 to 15 (6 of the N+1 style with the first on the scratch 16), 6 and 7 keys adding
// 18 and 19, 8 keys with the scratch first, 9 keys a pop'n chart on 11 to 15 and 22 to 25, and
// two stages (10 to 16 columns) double play. Raises TscException for any other count (18 keys
// have no BMS mode).
PlayerKeyMap PlayerKeyMapOf(std::uint8_t keyCount, bool specialStyle);

} // namespace Tapscribe
