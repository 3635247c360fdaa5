/*
 * Checks which bmson mode and lanes the columns of a chart get, either by default from the key
 * count and special style or from a list of BMS key channels. A layout holds one lane per column,
 * from left to right. Counts or channels without a place in bmson must throw.
 */
#include "converter/BmsonLayouts.h"
#include "converter/TscException.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Map = std::vector<std::uint8_t>;

// Lane 8 is the scratch of the first side and 16 that of the second. Two-stage layouts halve the
// count and start the second half at its own first lane: 12 keys give 1 to 6 and 9 to 14, while 18
// keys continue at 27.
TEST(BmsonLayouts, DefaultOfEachKeyCount)
{
    const struct {
        std::uint8_t Keys;
        bool SpecialStyle;
        const char* Mode;
        Map Lanes;
    } cases[] = {
        {0, false, "beat-5k", {}}, // no columns: a chart of sounds alone
        {1, false, "beat-5k", {1}},
        {4, false, "beat-5k", {1, 2, 3, 4}},
        {5, false, "beat-5k", {1, 2, 3, 4, 5}},
        {5, true, "beat-5k", {1, 2, 3, 4, 5}}, // a style without a special column changes nothing
        {6, false, "beat-7k", {1, 2, 3, 4, 5, 6}},
        {6, true, "beat-5k", {8, 1, 2, 3, 4, 5}}, // 5K+1: the first column on the scratch
        {7, false, "beat-7k", {1, 2, 3, 4, 5, 6, 7}},
        {7, true, "beat-7k", {1, 2, 3, 4, 5, 6, 7}},
        {8, false, "beat-7k", {8, 1, 2, 3, 4, 5, 6, 7}}, // 7K+1 either way
        {8, true, "beat-7k", {8, 1, 2, 3, 4, 5, 6, 7}},
        {9, false, "popn-9k", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // Two stages: the first on the 1P side, the second on the 2P side.
        {10, false, "beat-10k", {1, 2, 3, 4, 5, 9, 10, 11, 12, 13}},
        {12, false, "beat-14k", {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}},
        {14, false, "beat-14k", {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}},
        {16, false, "beat-14k", {8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}}, // scratches outside
        {16, true, "beat-14k", {8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}},
        {18, false, "keyboard-24k-double", {1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
    };
    for (const auto& c : cases) {
        const Tapscribe::BmsonLayout layout = Tapscribe::DefaultBmsonLayout(c.Keys, c.SpecialStyle);
        // The count is widened to int so that it prints as a number, not a character.
        EXPECT_EQ(layout.ModeHint, c.Mode) << int{c.Keys} << " special " << c.SpecialStyle;
        EXPECT_EQ(layout.Lanes, c.Lanes) << int{c.Keys} << " special " << c.SpecialStyle;
    }
}

// The game never plays these counts: odd counts above 10 are two smaller stages.
TEST(BmsonLayouts, CountsTheGameNeverPlaysHaveNone)
{
    for (const int keys : {11, 13, 17, 19, 255})
        TestSupport::ExpectMessage<Tapscribe::TscException>(
            [&] { (void)Tapscribe::DefaultBmsonLayout(static_cast<std::uint8_t>(keys)); },
            "bmson has no layout for " + std::to_string(keys) + " keys; give one with --key-map");
}

// Channels 11 to 15 become lanes 1 to 5, 18 and 19 become 6 and 7, and 16 becomes the scratch lane
// 8. The maps with 18 or 19 need beat-7k; the others fit beat-5k. Order and repeats are kept, so
// {19, 11} gives {7, 1} and {11, 11} gives {1, 1}.
TEST(BmsonLayouts, LanesOfAChosenKeyMap)
{
    const struct {
        Map KeyMap;
        const char* Mode;
        Map Lanes;
    } cases[] = {
        {{16, 11, 12, 13, 14, 15, 18}, "beat-7k", {8, 1, 2, 3, 4, 5, 6}}, // O2Mania
        {{11, 12, 13, 14, 15, 16}, "beat-5k", {1, 2, 3, 4, 5, 8}},
        {{19, 11}, "beat-7k", {7, 1}},
        {{11, 11}, "beat-5k", {1, 1}},
    };
    for (const auto& c : cases) {
        const Tapscribe::BmsonLayout layout = Tapscribe::BmsonLayoutOf(c.KeyMap);
        EXPECT_EQ(layout.ModeHint, c.Mode);
        EXPECT_EQ(layout.Lanes, c.Lanes);
    }
    TestSupport::ExpectMessage<Tapscribe::TscException>([] { (void)Tapscribe::BmsonLayoutOf({11, 17}); },
                                                         "Key channel 17 has no lane in bmson");
}

} // namespace
