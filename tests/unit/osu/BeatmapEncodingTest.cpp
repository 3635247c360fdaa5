/*
 * Feeds ReadableText whole files as bytes, with and without a byte-order mark, and expects UTF-8
 * text without the mark.
 */
#include "osu/BeatmapEncoding.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(BeatmapEncodingTest, TextsAsTheReaderTakesThem)
{
    // The s suffix keeps the NUL bytes, where a plain literal would end at the first one. In the
    // Japanese row, 3D D8 01 DE are the units D83D DE01, which join to U+1F601.
    const struct {
        const char* Name;
        std::string File;
        std::string Text;
    } cases[] = {
        {"UTF-8 without a mark: byte for byte, invalid bytes too", "osu\xFF\r\n", "osu\xFF\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF[General]\n", "[General]\n"},
        {"UTF-16 little-endian", "\xFF\xFEo\0s\0u\0\r\0\n\0"s, "osu\r\n"},
        {"UTF-16 big-endian", "\xFE\xFF\0o\0\xE9"s, "o\xC3\xA9"},
        {"Japanese and a character past the basic plane", "\xFF\xFE\x72\x66\x3D\xD8\x01\xDE"s,
         "\xE6\x99\xB2\xF0\x9F\x98\x81"},
        {"an unpaired surrogate, an odd last byte", "\xFF\xFE\x3D\xD8o\0x"s, "\xEF\xBF\xBDo"},
        {"a mark alone", "\xFF\xFE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Osu::ReadableText(c.File), c.Text) << c.Name;
}

} // namespace
