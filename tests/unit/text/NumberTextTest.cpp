#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Text::AppendFixed;
using Text::AppendGeneral;
using Text::AppendInteger;
using Text::AppendShortest;
using Text::AppendWhole;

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

// The writers make their own text on every system (the C++ library of emscripten has no
// to_chars for doubles) and must give byte for byte what the standard library's to_chars gives,
// with the buffers the writers once passed it: 64 characters for AppendFixed, which writes
// nothing where they do not suffice.
std::string StandardText(double value, std::chars_format format, int precision, std::size_t room)
{
    std::vector<char> digits(room);
    const auto result = std::to_chars(digits.data(), digits.data() + room, value, format, precision);
    return result.ec == std::errc() ? std::string(digits.data(), result.ptr) : std::string();
}

std::string StandardShortest(double value)
{
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Counts the values on which a writer differs from to_chars, and shows the first few.
class WriterCheck {
public:
    void Compare(double value, int precision)
    {
        std::string text;
        AppendShortest(text, value);
        Expect(text, StandardShortest(value), value, "shortest", precision);
        text.clear();
        AppendGeneral(text, value, precision);
        Expect(text, StandardText(value, std::chars_format::general, precision, 40), value, "general", precision);
        text.clear();
        AppendFixed(text, value, precision);
        Expect(text, StandardText(value, std::chars_format::fixed, precision, 64), value, "fixed", precision);
        text.clear();
        AppendWhole(text, value);
        Expect(text, StandardText(value, std::chars_format::fixed, 0, 400), value, "whole", 0);
    }

    ~WriterCheck() { EXPECT_EQ(_Mismatches, 0) << "values written unlike to_chars"; }

private:
    void Expect(const std::string& actual, const std::string& expected, double value, const char* writer, int precision)
    {
        if (actual == expected)
            return;
        if (++_Mismatches <= 10)
            ADD_FAILURE() << writer << " at " << precision << " of bits " << std::hex
                          << std::bit_cast<std::uint64_t>(value) << ": \"" << actual << "\", to_chars \"" << expected << '"';
    }

    int _Mismatches = 0;
};

// The turns of each form: where the shortest form switches between plain and exponent forms,
// whole numbers past 2^53 whose every digit is written, ties that round to even, the values
// that have no digits, the ends of the double range.
TEST(NumberText, WritersAgreeWithToCharsOnHardCases)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {
        0.0, 1.0, 0.1, 0.3, 0.5, 1.5, 2.5, 0.125, 0.375, 9.5, 99.5, 174.9999999, 1.0 / 3.0, 2.0 / 3.0,
        1e-3, 1e-4, 1.5e-4, 1234e-7, 1234e-8, 12345e-9, 1e4, 1e5, 12e5, 12e6, 123456e5, 1234567e5,
        999999.5, 9999995, 0.00009999995, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 9007199254740992.0,
        9007199254740993.0, 0x1p60, 0x1p63, 0x1p64, 0x1p70, 123456789012345680000.0, 1152921504606847e5,
        1.7976931348623157e308, DBL_MIN, DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, DBL_MIN - DBL_TRUE_MIN, 1e-310,
        5e-324, 1e300, 1e-300, 0x1.fffffffffffffp-1, 0x1.0000000000001p0, 1e-7, 5e-5, 0.0005,
        infinity, nan,
    };
    WriterCheck check;
    for (double value : values) {
        for (int precision = 0; precision <= 17; ++precision) {
            check.Compare(value, precision);
            check.Compare(-value, precision);
        }
    }
}

// Random doubles of three kinds: any bit pattern (mostly huge or tiny), the short decimals that
// charts hold (a few digits at a power of ten), and every fraction of a middling size.
TEST(NumberText, WritersAgreeWithToCharsOnRandomDoubles)
{
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int> precisions(0, 17);
    std::uniform_int_distribution<int> digitCounts(1, 17);
    std::uniform_int_distribution<int> powers(-30, 30);
    std::uniform_int_distribution<int> binaryPowers(-80, 80);
    std::uniform_real_distribution<double> fractions(1.0, 2.0);
    WriterCheck check;
    for (int round = 0; round < 100000; ++round) {
        check.Compare(std::bit_cast<double>(random()), precisions(random));
        const std::uint64_t digits = random() % static_cast<std::uint64_t>(std::pow(10.0, digitCounts(random)));
        check.Compare(static_cast<double>(digits) * std::pow(10.0, powers(random)), precisions(random));
        check.Compare(std::ldexp(fractions(random), binaryPowers(random)), precisions(random));
    }
}

} // namespace
