#include "bmson/JsonText.h"

#include "text/NumberText.h"

#include <cmath>

namespace Bmson::_Detail {

namespace {

// The escape of a byte below 0x20 or of '"' and '\\', or nothing for a byte that stands as it is.
std::string_view EscapeOf(unsigned char byte, char (&buffer)[7])
{
    switch (byte) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
    }
    if (byte >= 0x20)
        return {};
    constexpr char Hex[] = "0123456789abcdef";
    buffer[0] = '\\';
    buffer[1] = 'u';
    buffer[2] = '0';
    buffer[3] = '0';
    buffer[4] = Hex[byte >> 4];
    buffer[5] = Hex[byte & 0xF];
    return {buffer, 6};
}

} // namespace

void AppendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    std::size_t plain = 0; // start of the run of bytes not yet appended
    char buffer[7];
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view escape = EscapeOf(static_cast<unsigned char>(text[at]), buffer);
        if (escape.empty())
            continue;
        json.append(text.substr(plain, at - plain));
        json.append(escape);
        plain = at + 1;
    }
    json.append(text.substr(plain));
    json += '"';
}

bool AppendJsonNumber(std::string& json, double value)
{
    if (!std::isfinite(value))
        return false;
    Text::AppendShortest(json, value);
    return true;
}

} // namespace Bmson::_Detail
