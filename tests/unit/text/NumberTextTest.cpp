#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using Text::AppendGeneral;
using Text::AppendInteger;
using Text::AppendShortest;

// The precisions of the BMS header tempo and of its data.
constexpr int HeaderDigits = 6;
constexpr int DataDigits = 15;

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

TEST(NumberText, HeaderAndDataPrecisions)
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
        EXPECT_EQ(General(c.value, HeaderDigits), c.header) << c.data;
        EXPECT_EQ(General(c.value, DataDigits), c.data) << c.data;
    }
}

// Where %g switches between plain and exponent forms, rounds up a digit, or meets the
// values that have no digits at all.
TEST(NumberText, AgreesWithPrintf)
{
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.75, 1e-4, 9.99999e-5, 1e-5, 0.0001234, 123456, 999999, 999999.5, 1234567,
        9.9999995, 99999999999999.9, 999999999999999, 1e15, 1e16, 1e21, 12345678901234567890.0,
        DBL_MIN, DBL_TRUE_MIN, DBL_MAX, -DBL_MAX,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    };
    for (int digits : {HeaderDigits, DataDigits, 1, 17}) {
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
TEST(NumberText, PrecisionIsKeptWithinOneToSeventeen)
{
    EXPECT_EQ(General(0.1, 40), "0.10000000000000001");
    EXPECT_EQ(General(DBL_TRUE_MIN, 1000), "4.9406564584124654e-324");
    EXPECT_EQ(General(150, 0), Printf(150, 0));
    EXPECT_EQ(General(150, -3), "2e+02");
}

TEST(NumberText, Appends)
{
    std::string text = "#BPM ";
    AppendGeneral(text, 150, 6);
    EXPECT_EQ(text, "#BPM 150");
}

TEST(NumberText, IntegersOfEveryWidth)
{
    std::string text;
    AppendInteger(text, std::uint8_t{200});
    text += ' ';
    AppendInteger(text, std::numeric_limits<std::int64_t>::min());
    text += ' ';
    AppendInteger(text, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(text, "200 -9223372036854775808 18446744073709551615");
}

// Shortest round trip: the fewest digits that read back as the same double.
TEST(NumberText, ShortestReadsBackAsTheSameDouble)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"}, {150, "150"}, {-2.5, "-2.5"}, {1e21, "1e+21"}, {1.0 / 3.0, "0.3333333333333333"},
        {DBL_TRUE_MIN, "5e-324"}, {DBL_MAX, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        std::string text;
        AppendShortest(text, c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
    }
}

} // namespace
