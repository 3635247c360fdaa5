#include "converter/KeyCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(KeyCount, CutTowardZeroAndKeptToEightBits)
{
    const struct {
        double CircleSize;
        int Expected;
    } cases[] = {
        {7.0, 7}, {7.9, 7}, {0.5, 0}, {-0.5, 0}, {-1.0, 255}, {255.0, 255}, {256.0, 0}, {263.0, 7},
        // Values no integer holds count as no keys instead of converting out of range.
        {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0}, {-std::numeric_limits<double>::infinity(), 0},
        {1e300, 0}, {-1e300, 0}, {9223372036854775808.0, 0},
        {9223372036854774784.0, 0}, // the largest double below 2^63 still converts: its low bits are 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tapscribe::KeyCount(c.CircleSize), c.Expected) << c.CircleSize;
}

TEST(GameKeyCount, HeldToOneToEighteenRoundedAndTwoEvenStagesAboveTen)
{
    const struct {
        double CircleSize;
        int Expected;
    } cases[] = {
        {0.0, 1}, {-3.0, 1}, {std::nan(""), 1}, {-std::numeric_limits<double>::infinity(), 1},
        // Rounded half to even, as the single-precision number the game keeps.
        {6.4, 6}, {6.5, 6}, {7.5, 8}, {7.6, 8}, {6.50000001, 6},
        {9.0, 9}, {10.0, 10}, {10.5, 10},
        // Two stages of half as many columns each: odd sizes lose one.
        {11.0, 10}, {12.0, 12}, {13.0, 12}, {14.0, 14}, {15.0, 14}, {16.0, 16}, {17.0, 16}, {18.0, 18},
        {19.0, 18}, {263.0, 18}, {1e300, 18}, {std::numeric_limits<double>::infinity(), 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tapscribe::GameKeyCount(c.CircleSize), c.Expected) << c.CircleSize;
}

} // namespace
