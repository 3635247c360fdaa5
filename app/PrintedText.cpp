#include "app/PrintedText.h"

namespace Tapscribe {

std::string PrintedText(std::string_view message)
{
    constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string printed;
    printed.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            printed += c;
            continue;
        }
        printed += "\\x";
        printed += HexDigits[byte >> 4];
        printed += HexDigits[byte & 0xF];
    }
    return printed;
}

} // namespace Tapscribe
