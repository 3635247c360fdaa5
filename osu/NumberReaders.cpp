#include "osu/NumberReaders.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace Osu::_Detail {

namespace {

// The C locale's white space, which formatted input skips before a number.
bool IsStreamSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipStreamSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsStreamSpace(text[i]))
        ++i;
    return i;
}

// Follows the stream's integer extraction: a sign, then every decimal digit (even past an
// overflow), then 0 without digits, the type's limit on overflow, else the value, negated
// modulo 2^64 for an unsigned type ("-1" gives all ones).
template <typename Integer>
Integer ReadInteger(std::string_view text)
{
    constexpr bool isSigned = std::is_signed_v<Integer>;
    std::size_t i = SkipStreamSpace(text);
    if (i == text.size())
        return 0;
    const bool negative = text[i] == '-';
    if (negative || text[i] == '+')
        ++i;

    const std::uint64_t limit = negative && isSigned
        ? std::uint64_t{1} << 63
        : static_cast<std::uint64_t>(std::numeric_limits<Integer>::max());
    std::uint64_t magnitude = 0;
    bool found = false;
    bool overflow = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        found = true;
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > limit / 10 || magnitude * 10 > limit - digit)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }

    if (!found)
        return 0;
    if (overflow)
        return negative && isSigned ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
    return static_cast<Integer>(negative ? 0 - magnitude : magnitude);
}

// The end of the number the stream would take from text[begin...]: digits with at most one
// point, then, after at least one digit, an exponent. Returns npos when the taken characters
// do not form a whole number ("-", ".", "1e", "1e+"): the stream then gives 0.
std::size_t FindRealEnd(std::string_view text, std::size_t begin)
{
    constexpr std::size_t none = std::string_view::npos;
    std::size_t i = begin;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i]))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return none;
    if (i == text.size() || (text[i] != 'e' && text[i] != 'E'))
        return i;

    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t exponentDigits = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i == exponentDigits ? none : i;
}

} // namespace

std::int64_t ReadSignedInAnyForm(std::string_view text)
{
    return ReadInteger<std::int64_t>(text);
}

std::uint64_t ReadUnsignedInAnyForm(std::string_view text)
{
    return ReadInteger<std::uint64_t>(text);
}

double ReadReal(std::string_view text)
{
    const std::size_t begin = SkipStreamSpace(text);
    const std::size_t end = FindRealEnd(text, begin);
    if (end == std::string_view::npos)
        return 0.0;

    // from_chars takes a minus sign but no plus sign; the grammar checked above keeps it
    // away from "inf", "nan" and hexadecimal forms.
    const std::size_t first = text[begin] == '+' ? begin + 1 : begin;
    const char* const from = text.data() + first;
    const char* const to = text.data() + end;
    double value = 0.0;
    const auto result = fast_float::from_chars(from, to, value, fast_float::chars_format::general);
    if (result.ec != std::errc() || result.ptr != to)
        return 0.0;
    // Rounded as the stream rounds, to zero or a denormal when tiny; but where the number
    // overflows, the stream stores the largest finite value.
    if (std::isinf(value))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

} // namespace Osu::_Detail
