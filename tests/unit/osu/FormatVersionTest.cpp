/*
 * Checks which first lines DeclaredFormatVersion accepts and which number it takes from them.
 */
#include "osu/FormatVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatVersionTest, TheFirstLineAsTheGameReadsIt)
{
    // A number followed by other characters is no version at all, so "v4x" gives nullopt and not
    // 4. The eleven nines do not fit 32 bits and give nullopt too, not a wrapped or clamped value.
    const struct {
        const char* Text;
        std::optional<std::uint32_t> Version;
    } cases[] = {
        {"osu file format v14\r\n\r\n[General]\r\n", 14},
        {"osu file format v4\n", 4},
        {"osu file format v3", 3},
        {"\xEF\xBB\xBFosu file format v5\n", 5},
        {"\n  \r\n  osu file format v7  \n", 7}, // blank lines and spaces around it
        {"[General]\nosu file format v4\n", std::nullopt}, // only the first line
        {"osu file format v\n", std::nullopt},
        {"osu file format v4x\n", std::nullopt},
        {"osu file format v-4\n", std::nullopt},
        {"osu file format v99999999999\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Osu::DeclaredFormatVersion(c.Text), c.Version) << c.Text;
}

} // namespace
