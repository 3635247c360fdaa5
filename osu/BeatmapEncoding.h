#pragma once

#include <string>
#include <string_view>

namespace Osu {

// The byte-order marks a beatmap file may start with, which the game reads past: a UTF-8 one,
// and a UTF-16 one, whose file the reader can only take once made UTF-8.
enum class ByteOrderMark { None, Utf8, Utf16LittleEndian, Utf16BigEndian };
ByteOrderMark ByteOrderMarkOf(std::string_view start);
constexpr std::size_t SizeOf(ByteOrderMark mark)
{
    return mark == ByteOrderMark::None ? 0 : mark == ByteOrderMark::Utf8 ? 3 : 2;
}

// The beatmap's text as the reader takes it: past a byte-order mark, and UTF-8 where the file
// is UTF-16 (an unpaired surrogate becomes U+FFFD, an odd last byte is dropped). Any other text
// is left as it is, byte for byte.
std::string ReadableText(std::string text);

} // namespace Osu
