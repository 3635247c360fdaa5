#include "osu/DeclaredMode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeclaredMode, ReadsTheGeneralSectionsKeyAsTheReaderDoes)
{
    const struct {
        const char* Text;
        int Mode;
    } cases[] = {
        {"osu file format v14\n[General]\nMode: 3\n[HitObjects]\n", 3},
        {"[General]\r\nMode:1\r\n", 1},
        {"[General]\nAudioFilename: a.mp3\n", 0},      // none: osu!standard
        {"[Metadata]\nMode: 3\n", 0},                  // another section's key
        {"[General]\nMode: 259\n", 3},                 // low bits kept
        {"[General]\nMode: 3\nMode: 2\n", 2},          // the last one read stands
        {"[General]\nMode : 3\n", 0},                  // "Mode " is another key
        {"", 0},
        {"\xff\xfe[\0G\0", 0},                         // UTF-16: nothing to read
    };
    for (const auto& c : cases)
        EXPECT_EQ(Osu::DeclaredMode(c.Text), c.Mode) << c.Text;
}

} // namespace
