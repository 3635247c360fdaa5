#include "bms/NumberFormat.h"

#include <algorithm>

namespace Bms::_Detail {

void AppendGeneral(std::string& text, double value, int significantDigits)
{
    // 17 digits tell every double apart; more would only spell out its binary expansion and
    // could overrun the buffer. Sign, 17 digits, point and "e-308" fit with room to spare.
    const int precision = std::clamp(significantDigits, 1, 17);
    char digits[40];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision);
    text.append(digits, result.ptr);
}

void AppendHexByte(std::string& text, std::uint8_t value)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    const char pair[2] = {HexDigits[value >> 4], HexDigits[value & 0x0F]};
    text.append(pair, 2);
}

} // namespace Bms::_Detail
