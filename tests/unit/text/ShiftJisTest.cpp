#include "text/ShiftJis.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// What the system's converter gives, against the bytes a player's MS932 reader takes back to
// the same text.
TEST(ShiftJis, WritesWhatReadsBackAsTheTextAndNothingElse)
{
    const struct {
        const char* Utf8;
        std::optional<std::string> Bytes;
    } cases[] = {
        {"", std::string()},
        {"Song (Extended Mix) ~ #1\\", std::string("Song (Extended Mix) ~ #1\\")},
        {"東方", std::string("\x93\x8c\x95\xfb")},
        {"ドラム.wav", std::string("\x83h\x83\x89\x83\x80.wav")},
        {"ｱｲｳ", std::string("\xb1\xb2\xb3")},                  // half-width kana: one byte each
        {"ソ", std::string("\x83\x5c")},                        // a second byte that is '\' in ASCII
        // Code page 932's own forms: ～ and － are its, 〜 and − read back as them.
        {"ゆめ～", std::string("\x82\xe4\x82\xdf\x81\x60")},
        {"－", std::string("\x81\x7c")},
        {"ゆめ〜", std::nullopt},
        {"−", std::nullopt},
        // NEC's row: written by code page 932, not by plain Shift_JIS.
        {"①", std::string("\x87\x40")},
        // No form at all, or one that reads back as another character (¥ as \).
        {"Pokémon", std::nullopt},
        {"드럼", std::nullopt},
        {"¥", std::nullopt},
        {"♪★", std::string("\x81\xf4\x81\x9a")},
        // Not UTF-8.
        {"\xff" "abc", std::nullopt},
        {"\xe6\x9d", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::ToShiftJis(c.Utf8), c.Bytes) << c.Utf8;
}

} // namespace
