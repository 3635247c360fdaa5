#pragma once

#include "converter/ColumnLayouts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tapscribe {

// The layout of a key count when no key map is given, each column on its own lane: 1 to 5
// keys on the keys of beat-5k (6 keys of the N+1 style too, the first column on the scratch),
// 6 and 7 keys on those of beat-7k, 8 keys with the first column on the scratch (as osu!'s
// 7K+1), 9 keys on the lanes of popn-9k; two stages (10, 12, 14, 16 columns) on both sides of
// beat-10k or beat-14k, 16 with the scratches outside, and 18 on keyboard-24k-double.
// Raises TscException for any other count.
BmsonLayout DefaultBmsonLayout(std::uint8_t keyCount, bool specialStyle = false);

// The lanes of a chosen key map, as the BMS channels lie in beat-5k or beat-7k: 11 to 15 keys
// 1 to 5, 18 and 19 keys 6 and 7, 16 the scratch. Raises TscException for channel 17, which
// has a lane in no player.
BmsonLayout BmsonLayoutOf(const std::vector<std::uint8_t>& keyMap);

} // namespace Tapscribe
