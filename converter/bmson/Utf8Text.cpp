/*
 * Walks text from one UTF-8 sequence to the next. The check and the repair ask the same helper for
 * the length at the current byte, so a text passes the check exactly when the repair leaves it
 * unchanged. Empty text passes and stays empty.
 */
#include "converter/bmson/Utf8Text.h"

#include <cstddef>

namespace Tapscribe::_Detail {

namespace {

// The length of the well-formed sequence at `at`, or 0 when none starts there.
std::size_t SequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[at + offset]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below
        if (lead == 0xED)
            high = 0x9F; // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF above
    } else {
        return 0;
    }
    // The size test comes first, so byte(1) is read only inside the text: a lone E2 at the end
    // gives 0. E0 80 80 also gives 0, as 80 lies below A0.
    if (text.size() - at < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t offset = 2; offset < length; ++offset)
        if (byte(offset) < 0x80 || byte(offset) > 0xBF)
            return 0;
    return length;
}

} // namespace

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceAt(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string RepairedUtf8(std::string_view text)
{
    std::string repaired;
    repaired.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceAt(text, at);
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            // Skips one byte only, so that whatever follows is tried afresh: E2 41 becomes U+FFFD
            // and "A", the "A" being kept.
            ++at;
        } else {
            repaired.append(text.substr(at, length));
            at += length;
        }
    }
    return repaired;
}

} // namespace Tapscribe::_Detail
