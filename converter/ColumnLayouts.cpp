#include "converter/ColumnLayouts.h"

#include <algorithm>

namespace Tapscribe {

namespace {

constexpr std::uint8_t Single = 1;
constexpr std::uint8_t Double = 3;

// One row a key count, or two where the N+1 style moves the special column to the scratch.
// BMS: 1 to 5 keys on 11 to 15 (6 of the N+1 style with the first on the scratch 16), 6 and 7
// keys adding 18 and 19, 8 keys with the scratch first, 9 keys a pop'n chart on 11 to 15 and
// 22 to 25, and two stages (10 to 16 columns) double play; 18 keys have no BMS mode.
// bmson, in a mode beatoraja has a play skin for: a chart without columns has no lanes, in the
// mode of the fewest keys; beat-5k and beat-7k share their lanes (keys 1 to 7 on x 1 to 7, the
// scratch on x 8); two stages play on both sides of a double mode, the first stage on the left.
const std::vector<ColumnLayout>& Layouts()
{
    static const std::vector<ColumnLayout> rows{
        {0, false, {{{}, Single, false}}, {{}, "beat-5k"}},
        {1, false, {{{11}, Single, false}}, {{1}, "beat-5k"}},
        {2, false, {{{11, 12}, Single, false}}, {{1, 2}, "beat-5k"}},
        {3, false, {{{11, 12, 13}, Single, false}}, {{1, 2, 3}, "beat-5k"}},
        {4, false, {{{11, 12, 13, 14}, Single, false}}, {{1, 2, 3, 4}, "beat-5k"}},
        {5, false, {{{11, 12, 13, 14, 15}, Single, false}}, {{1, 2, 3, 4, 5}, "beat-5k"}},
        {6, false, {{{11, 12, 13, 14, 15, 18}, Single, false}}, {{1, 2, 3, 4, 5, 6}, "beat-7k"}},
        {6, true, {{{16, 11, 12, 13, 14, 15}, Single, false}}, {{8, 1, 2, 3, 4, 5}, "beat-5k"}},
        {7, false, {{{11, 12, 13, 14, 15, 18, 19}, Single, false}}, {{1, 2, 3, 4, 5, 6, 7}, "beat-7k"}},
        {8, false, {{{16, 11, 12, 13, 14, 15, 18, 19}, Single, false}}, {{8, 1, 2, 3, 4, 5, 6, 7}, "beat-7k"}},
        {9, false, {{{11, 12, 13, 14, 15, 22, 23, 24, 25}, Single, true}}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "popn-9k"}},
        {10, false, {{{11, 12, 13, 14, 15, 21, 22, 23, 24, 25}, Double, false}},
         {{1, 2, 3, 4, 5, 9, 10, 11, 12, 13}, "beat-10k"}},
        {12, false, {{{11, 12, 13, 14, 15, 18, 21, 22, 23, 24, 25, 28}, Double, false}},
         {{1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}, "beat-14k"}},
        {14, false, {{{11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25, 28, 29}, Double, false}},
         {{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}, "beat-14k"}},
        {16, false, {{{16, 11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25, 28, 29, 26}, Double, false}},
         {{8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}, "beat-14k"}},
        {18, false, std::nullopt,
         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 28, 29, 30, 31, 32, 33, 34, 35}, "keyboard-24k-double"}},
    };
    return rows;
}

const ColumnLayout* FindRow(std::uint8_t keyCount, bool specialStyle)
{
    const auto& rows = Layouts();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ColumnLayout& row) {
        return row.Keys == keyCount && row.SpecialStyle == specialStyle;
    });
    return found != rows.end() ? &*found : nullptr;
}

} // namespace

const ColumnLayout* FindColumnLayout(std::uint8_t keyCount, bool specialStyle)
{
    const ColumnLayout* row = FindRow(keyCount, specialStyle);
    return row ? row : FindRow(keyCount, false);
}

} // namespace Tapscribe
