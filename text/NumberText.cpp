#include "text/NumberText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Text {

namespace {

// The digits that tell a double apart from every other, and where the point goes:
// value = Digits * 10^Exponent, Digits without leading or trailing zeros (17 at most, as {fmt}
// writes at most 17 significant digits and 16 in all in its plain form).
struct ShortestDigits {
    char Digits[20];
    int Count = 0;
    int Exponent = 0;
};

// {fmt}'s shortest form ("{}") holds the digits; only its choice between plain and exponent
// forms differs from ours, so the digits and the exponent are taken back out of it.
ShortestDigits ShortestDigitsOf(double magnitude)
{
    char written[40];
    const char* const end = fmt::format_to_n(written, sizeof written, "{}", magnitude).out;
    ShortestDigits shortest;
    int beforePoint = -1;
    int exponent = 0;
    bool leading = true;
    int leadingZeros = 0;
    for (const char* at = written; at != end; ++at) {
        if (*at == '.') {
            beforePoint = leadingZeros + shortest.Count;
        } else if (*at == 'e') {
            const bool negative = at[1] == '-';
            for (at += 2; at != end; ++at)
                exponent = exponent * 10 + (*at - '0');
            if (negative)
                exponent = -exponent;
            break;
        } else if (leading && *at == '0') {
            ++leadingZeros;
        } else {
            leading = false;
            shortest.Digits[shortest.Count++] = *at;
        }
    }
    const int writtenDigits = leadingZeros + shortest.Count;
    if (beforePoint < 0)
        beforePoint = writtenDigits;
    shortest.Exponent = beforePoint + exponent - writtenDigits;
    while (shortest.Count > 1 && shortest.Digits[shortest.Count - 1] == '0') {
        --shortest.Count;
        ++shortest.Exponent;
    }
    return shortest;
}

// The exponent form with at least two exponent digits, as printf writes it: "1.5e-07".
void AppendScientific(std::string& text, const ShortestDigits& shortest)
{
    text += shortest.Digits[0];
    if (shortest.Count > 1) {
        text += '.';
        text.append(shortest.Digits + 1, shortest.Digits + shortest.Count);
    }
    const int exponent = shortest.Exponent + shortest.Count - 1;
    text += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10)
        text += '0';
    AppendInteger(text, magnitude);
}

// A fraction in plain form: digits with a point inside or "0.00" before them.
void AppendPlainFraction(std::string& text, const ShortestDigits& shortest)
{
    const int whole = shortest.Count + shortest.Exponent;
    if (whole > 0) {
        text.append(shortest.Digits, shortest.Digits + whole);
        text += '.';
        text.append(shortest.Digits + whole, shortest.Digits + shortest.Count);
    } else {
        text += "0.";
        text.append(static_cast<std::size_t>(-whole), '0');
        text.append(shortest.Digits, shortest.Digits + shortest.Count);
    }
}

} // namespace

void AppendGeneral(std::string& text, double value, int significantDigits)
{
    // 17 digits tell every double apart; more would only spell out its binary expansion.
    const int precision = std::clamp(significantDigits, 1, 17);
    fmt::format_to(std::back_inserter(text), "{:.{}g}", value, precision);
}

void AppendFixed(std::string& text, double value, int decimals)
{
    // A rating or a time never nears the largest doubles, whose 309 digits would not fit;
    // such a number leaves the text as it was.
    constexpr std::size_t room = 64;
    const int precision = std::clamp(decimals, 0, 17);
    char digits[room];
    const auto result = fmt::format_to_n(digits, room, "{:.{}f}", value, precision);
    if (result.size <= room)
        text.append(digits, result.out);
}

void AppendWhole(std::string& text, double value)
{
    fmt::format_to(std::back_inserter(text), "{:.0f}", value);
}

void AppendShortest(std::string& text, double value)
{
    if (!std::isfinite(value) || value == 0.0) {
        fmt::format_to(std::back_inserter(text), "{}", value);
        return;
    }
    if (std::signbit(value))
        text += '-';
    const ShortestDigits shortest = ShortestDigitsOf(std::fabs(value));

    // The plain form where it is no longer than the exponent form, two-digit exponents assumed:
    // 1e4 -> "10000" but 1e5 -> "1e+05", 1e-3 -> "0.001" but 1e-4 -> "1e-04".
    const int lowest = shortest.Count == 1 ? -3 : -(shortest.Count + 3);
    const int highest = shortest.Count == 1 ? 4 : 5;
    if (shortest.Exponent < lowest || shortest.Exponent > highest)
        AppendScientific(text, shortest);
    else if (shortest.Exponent >= 0)
        // A whole number in plain form is written with every digit of the double itself, past
        // the digits that tell it apart: 2^60 is "1152921504606846976".
        AppendWhole(text, std::fabs(value));
    else
        AppendPlainFraction(text, shortest);
}

} // namespace Text
