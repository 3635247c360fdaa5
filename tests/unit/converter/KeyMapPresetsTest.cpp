#include "converter/KeyMapPresets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Channels = std::vector<std::uint8_t>;

struct PresetCase {
    std::uint8_t KeyCount;
    bool LongNote;
    bool PlayerOne;
    bool O2Mania;
    Channels Expected;
};

TEST(KeyMapPresets, LayoutsByKeyCountAndFlags)
{
    const PresetCase cases[] = {
        {7, false, true, true, {16, 11, 12, 13, 14, 15, 18}},
        {7, false, true, false, {11, 12, 13, 14, 15, 18, 19}},
        {7, true, true, true, {56, 51, 52, 53, 54, 55, 58}},
        {7, true, true, false, {51, 52, 53, 54, 55, 58, 59}},
        {7, false, false, true, {21, 22, 23, 24, 25, 28, 29}},
        {7, false, false, false, {21, 22, 23, 24, 25, 28, 29}},
        {7, true, false, true, {61, 62, 63, 64, 65, 68, 69}},
        {7, true, false, false, {61, 62, 63, 64, 65, 68, 69}},
        {0, false, true, false, {}},
        {4, false, true, false, {}},
        {6, false, true, true, {}},
        {8, true, true, false, {}},
    };
    for (const PresetCase& c : cases)
        EXPECT_EQ(Tapscribe::MakeKeyMap(c.KeyCount, c.LongNote, c.PlayerOne, c.O2Mania), c.Expected)
            << "keys " << int(c.KeyCount) << " long " << c.LongNote << " p1 " << c.PlayerOne << " o2 " << c.O2Mania;
}

} // namespace
