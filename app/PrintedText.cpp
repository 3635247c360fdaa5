#include "app/PrintedText.h"

#include "text/Controls.h"

namespace Tapscribe {

std::string PrintedText(std::string_view message)
{
    constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string printed;
    printed.reserve(message.size());
    for (std::size_t at = 0; at < message.size();) {
        std::size_t control = Text::ControlLength(message.substr(at));
        if (control == 0) {
            printed += message[at++];
            continue;
        }
        for (; control > 0; --control, ++at) {
            const auto byte = static_cast<unsigned char>(message[at]);
            printed += "\\x";
            printed += HexDigits[byte >> 4];
            printed += HexDigits[byte & 0xF];
        }
    }
    return printed;
}

} // namespace Tapscribe
