#include "converter/BmsonLayouts.h"
#include "converter/TscException.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Map = std::vector<std::uint8_t>;

TEST(BmsonLayouts, DefaultOfEachKeyCount)
{
    const struct {
        std::uint8_t Keys;
        const char* Mode;
        Map Lanes;
    } cases[] = {
        {0, "beat-5k", {}}, // no columns: a chart of sounds alone
        {1, "beat-5k", {1}},
        {4, "beat-5k", {1, 2, 3, 4}},
        {5, "beat-5k", {1, 2, 3, 4, 5}},
        {6, "beat-7k", {1, 2, 3, 4, 5, 6}},
        {7, "beat-7k", {1, 2, 3, 4, 5, 6, 7}},
        {8, "beat-7k", {8, 1, 2, 3, 4, 5, 6, 7}}, // 7K+1: the first column on the scratch
        {9, "popn-9k", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        const Tapscribe::BmsonLayout layout = Tapscribe::DefaultBmsonLayout(c.Keys);
        EXPECT_EQ(layout.ModeHint, c.Mode) << int{c.Keys};
        EXPECT_EQ(layout.Lanes, c.Lanes) << int{c.Keys};
    }
}

TEST(BmsonLayouts, TenKeysAndMoreHaveNone)
{
    for (const int keys : {10, 18, 255})
        TestSupport::ExpectMessage<Tapscribe::TscException>(
            [&] { (void)Tapscribe::DefaultBmsonLayout(static_cast<std::uint8_t>(keys)); },
            "bmson has no layout for " + std::to_string(keys) + " keys; give one with --key-map");
}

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
