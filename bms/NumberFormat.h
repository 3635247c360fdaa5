#pragma once

#include <cstdint>
#include <string>

namespace Bms::_Detail {

// The header tempo keeps 6 significant digits, definition tempos and decimal units 15
// (Text::AppendGeneral).
inline constexpr int HeaderSignificantDigits = 6;
inline constexpr int DataSignificantDigits = 15;

// Two upper-case hexadecimal digits: 10 -> "0A", 255 -> "FF".
void AppendHexByte(std::string& text, std::uint8_t value);

} // namespace Bms::_Detail
