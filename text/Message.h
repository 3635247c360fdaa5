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

// The reason of such a text, for a person to read where no one asked for the signature (a
// failing map among many): the text after "in ", a signature and ": ". Any other text is
// itself the reason. No signature holds ": ".
inline std::string_view ReasonOf(std::string_view message)
{
    if (!message.starts_with("in "))
        return message;
    const std::size_t end = message.find(": ");
    if (end == std::string_view::npos || message.substr(0, end).find('(') == std::string_view::npos)
        return message;
    return message.substr(end + 2);
}

} // namespace Text
