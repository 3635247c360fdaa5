/*
 * Splits a byte into two four-bit halves, high half first: 175 gives "AF".
 */
#include "bms/NumberFormat.h"

namespace Bms::_Detail {

void AppendHexByte(std::string& text, std::uint8_t value)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    const char pair[2] = {HexDigits[value >> 4], HexDigits[value & 0x0F]};
    text.append(pair, 2);
}

} // namespace Bms::_Detail
