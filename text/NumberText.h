#pragma once

// Numbers as text, for every format the project reads or writes: one way to write each kind,
// without streams or locales, the same bytes on every system.

#include <charconv>
#include <concepts>
#include <string>

namespace Text {

// Plain decimal with a minus sign when negative; 8-bit fields come out as numbers, not characters.
template <std::integral Integer>
void AppendInteger(std::string& text, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

// printf's %.<digits>g: 150 -> "150", 174.9999999 at 6 digits -> "175", 1e21 -> "1e+21",
// infinity -> "inf", NaN -> "nan" or "-nan" by its sign. significantDigits is taken within 1
// to 17.
void AppendGeneral(std::string& text, double value, int significantDigits);

// printf's %.<decimals>f: 2.345 at 2 decimals -> "2.35" where the double lies above the
// half. decimals is taken within 0 to 17.
void AppendFixed(std::string& text, double value, int decimals);

// Every digit of a whole double, in plain form: 1e23 -> "99999999999999991611392".
// infinity -> "inf", NaN -> "nan" or "-nan".
void AppendWhole(std::string& text, double value);

// The shortest text that reads back as the same double: 0.1 -> "0.1", 1e21 -> "1e+21";
// the plain form where it is no longer than the exponent form: 1e4 -> "10000", 1e5 -> "1e+05".
// NaN and infinities come out as "nan", "-nan", "inf" and "-inf".
void AppendShortest(std::string& text, double value);

} // namespace Text
