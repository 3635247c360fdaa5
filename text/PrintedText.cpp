#include "text/PrintedText.h"

#include "text/Controls.h"

namespace Text {

std::string PrintedText(std::string_view message)
{
    constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string printed;
    printed.reserve(message.size());
    std::size_t copied = 0; // the bytes before it are in printed
    for (std::size_t at = 0; at < message.size();) {
        std::size_t control = Text::MayStartControl(message[at]) ? Text::ControlLength(message.substr(at)) : 0;
        if (control == 0) {
            ++at;
            continue;
        }
        printed += message.substr(copied, at - copied);
        for (; control > 0; --control, ++at) {
            const auto byte = static_cast<unsigned char>(message[at]);
            printed += "\\x";
            printed += HexDigits[byte >> 4];
            printed += HexDigits[byte & 0xF];
        }
        copied = at;
    }
    printed += message.substr(copied);
    return printed;
}

} // namespace Text
