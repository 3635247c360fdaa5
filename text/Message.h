#pragma once

#include <string>
#include <string_view>

namespace Text {

// The text of an error raised inside a model or the converter: "in ", the signature of the
// operation that raised it, ": " and the reason.
inline std::string MessageIn(std::string_view signature, std::string_view reason)
{
    std::string message;
    message.reserve(3 + signature.size() + 2 + reason.size());
    message += "in ";
    message += signature;
    message += ": ";
    message += reason;
    return message;
}

} // namespace Text
