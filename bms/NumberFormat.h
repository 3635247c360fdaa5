#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>

namespace Bms::_Detail {

// The header tempo keeps 6 significant digits, definition tempos and decimal units 15.
inline constexpr int HeaderSignificantDigits = 6;
inline constexpr int DataSignificantDigits = 15;

// printf's %.<digits>g without a stream: 150 -> "150", 174.9999999 at 6 digits -> "175",
// 1e21 -> "1e+21", infinity -> "inf". significantDigits is taken within 1 to 17.
void AppendGeneral(std::string& text, double value, int significantDigits);

// Plain decimal with a minus sign when negative; 8-bit fields come out as numbers, not characters.
template <std::integral Integer>
void AppendDecimal(std::string& text, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

// Two upper-case hexadecimal digits: 10 -> "0A", 255 -> "FF".
void AppendHexByte(std::string& text, std::uint8_t value);

} // namespace Bms::_Detail
