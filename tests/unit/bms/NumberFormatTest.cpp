/*
 * Checks that a byte is appended as exactly two upper-case hexadecimal digits, padded with a zero
 * below 16.
 */
#include "bms/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Bms::_Detail::AppendHexByte;

TEST(BmsNumberFormat, HexBytesHaveTwoUpperCaseDigits)
{
    const struct {
        std::uint8_t value;
        const char* text;
    } cases[] = {{0, "00"}, {9, "09"}, {10, "0A"}, {15, "0F"}, {16, "10"}, {171, "AB"}, {255, "FF"}};
    for (const auto& c : cases) {
        std::string text;
        AppendHexByte(text, c.value);
        // Widened to int because a uint8_t would print as a character.
        EXPECT_EQ(text, c.text) << int{c.value};
    }
}

} // namespace
