#include "bms/NumberFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using Bms::_Detail::AppendDecimal;
using Bms::_Detail::AppendGeneral;
using Bms::_Detail::AppendHexByte;

std::string General(double value, int significantDigits)
{
    std::string text;
    AppendGeneral(text, value, significantDigits);
    return text;
}

std::string Printf(double value, int significantDigits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    return text;
}

TEST(BmsNumberFormat, HeaderAndDataPrecisions)
{
    const struct {
        double value;
        const char* header;
        const char* data;
    } cases[] = {
        {150, "150", "150"},
        {174.9999999, "175", "174.9999999"},
        {0.5, "0.5", "0.5"},
        {123.456789, "123.457", "123.456789"},
        {1.0 / 3.0, "0.333333", "0.333333333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(General(c.value, Bms::_Detail::HeaderSignificantDigits), c.header) << c.data;
        EXPECT_EQ(General(c.value, Bms::_Detail::DataSignificantDigits), c.data) << c.data;
    }
}

// Where %g switches between plain and exponent forms, rounds up a digit, or meets the
// values that have no digits at all.
TEST(BmsNumberFormat, AgreesWithPrintf)
{
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.75, 1e-4, 9.99999e-5, 1e-5, 0.0001234, 123456, 999999, 999999.5, 1234567,
        9.9999995, 99999999999999.9, 999999999999999, 1e15, 1e16, 1e21, 12345678901234567890.0,
        DBL_MIN, DBL_TRUE_MIN, DBL_MAX, -DBL_MAX,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    };
    for (int digits : {Bms::_Detail::HeaderSignificantDigits, Bms::_Detail::DataSignificantDigits, 1, 17}) {
        for (double value : values)
            EXPECT_EQ(General(value, digits), Printf(value, digits)) << Printf(value, 17) << " at " << digits;
        // Spelled out: the Windows C library's printf drops the sign of a NaN, glibc's keeps it,
        // and so does the chart on both systems.
        EXPECT_EQ(General(std::numeric_limits<double>::quiet_NaN(), digits), "nan");
        EXPECT_EQ(General(-std::numeric_limits<double>::quiet_NaN(), digits), "-nan");
    }
}

// Beyond 17 digits a double only spells out its binary expansion; asking for more must not
// overrun the buffer, and asking for none means one, as printf takes it.
TEST(BmsNumberFormat, PrecisionIsKeptWithinOneToSeventeen)
{
    EXPECT_EQ(General(0.1, 40), "0.10000000000000001");
    EXPECT_EQ(General(DBL_TRUE_MIN, 1000), "4.9406564584124654e-324");
    EXPECT_EQ(General(150, 0), Printf(150, 0));
    EXPECT_EQ(General(150, -3), "2e+02");
}

TEST(BmsNumberFormat, Appends)
{
    std::string text = "#BPM ";
    AppendGeneral(text, 150, 6);
    EXPECT_EQ(text, "#BPM 150");
}

TEST(BmsNumberFormat, HexBytesHaveTwoUpperCaseDigits)
{
    const struct {
        std::uint8_t value;
        const char* text;
    } cases[] = {{0, "00"}, {9, "09"}, {10, "0A"}, {15, "0F"}, {16, "10"}, {171, "AB"}, {255, "FF"}};
    for (const auto& c : cases) {
        std::string text;
        AppendHexByte(text, c.value);
        EXPECT_EQ(text, c.text) << int{c.value};
    }
}

TEST(BmsNumberFormat, DecimalsOfEveryWidth)
{
    std::string text;
    AppendDecimal(text, std::uint8_t{200});
    text += ' ';
    AppendDecimal(text, std::numeric_limits<std::int64_t>::min());
    text += ' ';
    AppendDecimal(text, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(text, "200 -9223372036854775808 18446744073709551615");
}

} // namespace
