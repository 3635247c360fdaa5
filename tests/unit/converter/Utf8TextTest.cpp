/*
 * Runs a table of byte strings through IsUtf8 and RepairedUtf8, covering valid text, Shift_JIS,
 * overlong forms, a surrogate, a value past the Unicode range and a cut sequence.
 */
#include "converter/bmson/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tapscribe::_Detail::IsUtf8;
using Tapscribe::_Detail::RepairedUtf8;

TEST(Utf8Text, WellFormedOrRepaired)
{
    // U+FFFD in UTF-8. It is expected once per rejected byte, not once per bad sequence: the cut
    // "\xE6\x9B" becomes two marks, while an ASCII byte after a bad one stays as it is.
    const std::string R = "\xEF\xBF\xBD";
    const struct {
        std::string Text;
        bool Valid;
        std::string Repaired;
    } cases[] = {
        {"", true, ""},
        {"plain.ogg", true, "plain.ogg"},
        {"曲 ü 😀", true, "曲 ü 😀"},
        {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},       // U+10FFFF
        {"a\xFFz", false, "a" + R + "z"},                      // never a lead byte
        {"\x83\x65\x83\x58\x83\x67", false, R + "e" + R + "X" + R + "g"}, // Shift_JIS "テスト"
        {"\xC0\xAF", false, R + R},                            // overlong '/'
        {"\xE0\x80\xAF", false, R + R + R},                    // overlong, three bytes
        {"\xED\xA0\x80", false, R + R + R},                    // a surrogate
        {"\xF4\x90\x80\x80", false, R + R + R + R},            // beyond U+10FFFF
        {"end\xE6\x9B", false, "end" + R + R},                 // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUtf8(c.Text), c.Valid) << c.Text;
        EXPECT_EQ(RepairedUtf8(c.Text), c.Repaired) << c.Text;
    }
}

} // namespace
