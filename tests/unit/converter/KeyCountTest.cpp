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

} // namespace
