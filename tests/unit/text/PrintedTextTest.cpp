#include "text/PrintedText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintedText, ControlsAreWrittenAsTheirBytes)
{
    const struct {
        std::string Message;
        std::string Printed;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\nb\r\x1B[2J\x7F", "a\\x0Ab\\x0D\\x1B[2J\\x7F"},
        {"a\xC2\x9B""2J", "a\\xC2\\x9B2J"},                 // the one-character CSI, in UTF-8
        {"\xC2\x80\xC2\x9F\xC2\xA0", "\\xC2\\x80\\xC2\\x9F\xC2\xA0"}, // C1's ends; a no-break space stays
        {"x\xE2\x80\xAEgpj.exe", "x\\xE2\\x80\\xAEgpj.exe"},  // right-to-left override
        {"\xE2\x81\xA6\xE2\x81\xA9", "\\xE2\\x81\\xA6\\xE2\\x81\\xA9"}, // an isolate and its end
        {"\xE2\x80\xA9\xE2\x80\x8F", "\xE2\x80\xA9\xE2\x80\x8F"},     // paragraph separator, a mark: shown as they are
        {"\x9B\xC2", "\x9B\xC2"},                               // bytes that are not UTF-8 pass as before
        {"\xE3\x81\x82", "\xE3\x81\x82"},                       // Japanese text
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::PrintedText(c.Message), c.Printed) << c.Printed;
}

} // namespace
