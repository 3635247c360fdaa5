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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SafeName(c.Name), c.Safe);
    }
}

} // namespace
