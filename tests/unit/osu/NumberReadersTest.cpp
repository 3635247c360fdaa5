#include "osu/NumberReaders.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using Osu::_Detail::ReadReal;
using Osu::_Detail::ReadSigned;
using Osu::_Detail::ReadUnsigned;

// What formatted stream input stores; a stream that finds nothing at all (empty or blank
// text) leaves the target alone, and the target starts at 0 as the readers promise.
template <typename Number>
Number ReadWithStream(const std::string& text)
{
    Number value = 0;
    std::istringstream stream(text);
    stream >> value;
    return value;
}

// Texts that probe every turn of the stream's number grammar: white space, signs, leading
// zeros, stops, incomplete numbers, overflow and underflow in both directions, and the
// letter forms (hexadecimal, inf, nan) that the stream does not take.
const std::string TrickyTexts[] = {
    "", " ", "\t\n\v\f\r", "0", "7", "12abc", "  42", "\t\v\f\r\n 7", "42 ", "1 2",
    "+5", "-5", "+", "-", "+-1", "-+1", "--1", " -0", "-0", "+0", "-0.0", "- 1",
    "00012", "-00012", "000", "0.", ".", "-.", "+.5", ".5", "-.5", "1.5", "1.5.5", "1..5",
    "1,5", "5.e3", "1e", "1E", "1e+", "1e-", "1e+-5", "1e5", "1E5", "1e+5", "1e-5", "1e5.5",
    "1e5e3", ".e5", "-e5", "e5", "1.e", "0e5", "0x10", "0X1p3", "0x", "x1", "0b1",
    "inf", "-inf", "INF", "infinity", "nan", "-nan", "NaN", "nan(1)",
    "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "-18446744073709551615", "-18446744073709551616",
    "99999999999999999999999", "-99999999999999999999999", "184467440737095516150",
    "4294967295", "4294967296", "-1", "-4294967296", "65537", "259",
    "1e308", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
    "1e309", "-1e309", "1e400", "-1e400", "1e99999999999999999999",
    "1e-300", "2.2250738585072011e-308", "4.9e-324", "3e-324", "2.4703282292062328e-324",
    "2.4703282292062327e-324", "1e-400", "-1e-400", "1e-99999999999999999999",
    "0.1", "0.30000000000000004", "123456789012345678901234567890", "9007199254740993",
    // A halfway case that needs every digit to round right.
    "9007199254740993.0000000000000000000000000000000000000000000000000000000000000000000000001",
    "1.00000000000000011102230246251565404236316680908203125",
    "1.000000000000000111022302462515654042363166809082031249999999999999999999",
    "\xC2\xA0" "1", "1\r", "-\t1", "\x80", "٣",
};

std::string Printable(const std::string& text)
{
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return "\"" + shown + "\"";
}

TEST(NumberReaders, SignedReadsAsStreamDoes)
{
    for (const std::string& text : TrickyTexts)
        EXPECT_EQ(ReadSigned(text), ReadWithStream<long long>(text)) << Printable(text);
}

TEST(NumberReaders, UnsignedReadsAsStreamDoes)
{
    for (const std::string& text : TrickyTexts)
        EXPECT_EQ(ReadUnsigned(text), ReadWithStream<unsigned long long>(text)) << Printable(text);
}

// Bit for bit, so that -0.0 against 0.0 and the exact rounding of every digit both count.
TEST(NumberReaders, RealReadsAsStreamDoes)
{
    for (const std::string& text : TrickyTexts) {
        const double expected = ReadWithStream<double>(text);
        const double actual = ReadReal(text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
            << Printable(text) << " read " << actual << ", stream " << expected;
    }
}

// The reader looks only at the text it is given, never past its end.
TEST(NumberReaders, StopAtTheEndOfTheView)
{
    const std::string line = "12345,6.75e2,-3";
    const std::string_view text = line;
    EXPECT_EQ(ReadSigned(text.substr(0, 2)), 12);
    EXPECT_EQ(ReadUnsigned(text.substr(13, 1)), 0u);
    EXPECT_EQ(ReadReal(text.substr(6, 4)), 6.75);
    EXPECT_EQ(ReadReal(text.substr(6, 5)), 0.0); // "6.75e" is an incomplete number
    EXPECT_EQ(ReadSigned(text.substr(0, 0)), 0);
}

} // namespace
