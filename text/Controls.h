#pragma once

#include <cstddef>
#include <string_view>

namespace Text {

// The length in bytes of the control character that text starts with, 0 when it starts with
// none. A control is invisible and can change what a terminal shows, or the order in which a
// line reads: a C0 control or DEL (1 byte); in UTF-8, a C1 control, U+0080 to U+009F, which a
// terminal may take for an escape (2 bytes); or a bidirectional embedding, override or isolate,
// U+202A to U+202E and U+2066 to U+2069 (3 bytes). Bytes that are not UTF-8 are not controls.
inline std::size_t ControlLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    if (byte(0) < 0x20 || byte(0) == 0x7F)
        return 1;
    if (text.size() >= 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F)
        return 2;
    if (text.size() >= 3 && byte(0) == 0xE2) {
        const bool embedding = byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE;
        const bool isolate = byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
        if (embedding || isolate)
            return 3;
    }
    return 0;
}

// Whether a control can start with this byte: most bytes of any text are ruled out at once.
inline bool MayStartControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0xC2 || byte == 0xE2;
}

inline bool HasControl(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at)
        if (MayStartControl(text[at]) && ControlLength(text.substr(at)) > 0)
            return true;
    return false;
}

} // namespace Text
