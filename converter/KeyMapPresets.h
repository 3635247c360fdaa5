#pragma once

#include <cstdint>
#include <vector>

namespace Tapscribe {

// The fixed layouts: entry k is the BMS channel of column k. Only 7 keys have a layout;
// every other key count gives an empty map.
std::vector<std::uint8_t> MakeKeyMap(std::uint8_t KeyCount, bool LongNote, bool PlayerOne, bool O2ManiaLayout);

} // namespace Tapscribe
