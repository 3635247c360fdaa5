#include "songs/SongNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Tapscribe::Songs::SafeName;

namespace {

TEST(SongNamesTest, SafeNameKeepsNamesInsideTheSongFolder)
{
    const struct {
        std::string Name;
        std::optional<std::string> Safe;
    } cases[] = {
        {"audio.mp3", "audio.mp3"},
        {"sb\\hit.wav", "sb/hit.wav"},
        {"sb//./hit.wav", "sb/hit.wav"},
        {"..wav", "..wav"},
        {"console.wav", "console.wav"},
        {"com10.wav", "com10.wav"},
        {"\x82\xA0.ogg", "\x82\xA0.ogg"}, // Shift_JIS bytes are a name like any other
        {"", std::nullopt},
        {"./", std::nullopt},
        {"../x.mp3", std::nullopt},
        {"sb/../../x.mp3", std::nullopt},
        {"sb\\..\\x.mp3", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\\\server\\share\\x.wav", std::nullopt},
        {"C:\\x.wav", std::nullopt},
        {"c:x.wav", std::nullopt},
        {"x.wav:stream", std::nullopt},
        {"CON", std::nullopt},
        {"sb/nul.wav", std::nullopt},
        {"Com1.ogg", std::nullopt},
        {"lpt9", std::nullopt},
        {"aux .txt", std::nullopt},
        {"a\nb.wav", std::nullopt},
        {"what?.wav", std::nullopt}, // names Windows cannot hold: the same files on every system
        {"a*b.wav", std::nullopt},
        {"say \"hi\".wav", std::nullopt},
        {"a<b>|c.wav", std::nullopt},
        {"sb./hit.wav", std::nullopt},
        {"hit.wav ", std::nullopt},
        {std::string("a\0b.wav", 7), std::nullopt},
        {"a\xC2\x9B""2J.wav", std::nullopt},       // the one-character CSI (U+009B)
        {"a\xC2\x85.wav", std::nullopt},           // NEL, the last of the C1 controls' range too
        {"evil\xE2\x80\xAEvaw.exe", std::nullopt}, // a right-to-left override
        {"sb\xE2\x81\xA6/hit.wav", std::nullopt},  // an isolate, in a folder's name
        {"\xC2\xA0.wav", "\xC2\xA0.wav"},           // a no-break space is a character like any other
        {"\xE2\x80\x8F.wav", "\xE2\x80\x8F.wav"}, // so is a right-to-left mark, which right-to-left titles use
        {"COM\xC2\xB9", std::nullopt},            // Windows' ports by superscript numbers
        {"lpt\xC2\xB3.wav", std::nullopt},
        {"com\xC2\xB4.wav", "com\xC2\xB4.wav"}, // an acute accent, not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SafeName(c.Name), c.Safe);
    }
}

} // namespace
