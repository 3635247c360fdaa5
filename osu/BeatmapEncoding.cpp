/*
 * Recognises a leading byte-order mark and turns marked text into plain UTF-8. ReadableText gets
 * the mark from ByteOrderMarkOf and cuts it off; only UTF-16 text goes on through Utf8FromUtf16,
 * which passes one code point at a time to AppendUtf8. No state is kept between calls.
 */
#include "osu/BeatmapEncoding.h"

#include <cstdint>

namespace Osu {

namespace {

// Expects a code point up to 0x10FFFF and does not look for surrogates: the caller replaces those
// first.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For U+00E9, 0xE9 >> 6 is 3, giving C3, and the low six bits, 0x29, give A9.
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Utf8FromUtf16(std::string_view bytes, bool littleEndian)
{
    constexpr std::uint32_t Replacement = 0xFFFD;
    const auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<std::uint8_t>(bytes[at]);
        const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
        return static_cast<std::uint32_t>(littleEndian ? first | second << 8 : first << 8 | second);
    };
    // Rounding down keeps unitAt's second byte inside the text when the size is odd.
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(units * 3 / 2);
    for (std::size_t unit = 0; unit < units; ++unit) {
        const std::uint32_t code = unitAt(2 * unit);
        const bool high = code >= 0xD800 && code < 0xDC00;
        const bool low = code >= 0xDC00 && code < 0xE000;
        if (high && unit + 1 < units) {
            const std::uint32_t next = unitAt(2 * (unit + 1));
            if (next >= 0xDC00 && next < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00));
                // The low half is used up here; visited again, it would count as unpaired.
                ++unit;
                continue;
            }
        }
        // A high half without its low one is replaced alone, and the unit after it is still read
        // on its own.
        AppendUtf8(out, high || low ? Replacement : code);
    }
    return out;
}

} // namespace

ByteOrderMark ByteOrderMarkOf(std::string_view start)
{
    if (start.starts_with("\xEF\xBB\xBF"))
        return ByteOrderMark::Utf8;
    if (start.starts_with("\xFF\xFE"))
        return ByteOrderMark::Utf16LittleEndian;
    if (start.starts_with("\xFE\xFF"))
        return ByteOrderMark::Utf16BigEndian;
    return ByteOrderMark::None;
}

std::string ReadableText(std::string text)
{
    const ByteOrderMark mark = ByteOrderMarkOf(text);
    if (mark == ByteOrderMark::Utf8)
        return text.erase(0, SizeOf(mark));
    if (mark == ByteOrderMark::None)
        return text;
    return Utf8FromUtf16(std::string_view(text).substr(SizeOf(mark)), mark == ByteOrderMark::Utf16LittleEndian);
}

} // namespace Osu
