/*
 * Compares the results of two preset functions with tables of expected channel lists. MakeKeyMap
 * answers a key count it has no layout for with an empty list, while PlayerKeyMapOf throws a
 * TscException and otherwise also reports a player mode and a Popn flag. Vectors compare element
 * by element, so the order of the channels is checked as well as their values.
 */
#include "converter/KeyMapPresets.h"
#include "converter/TscException.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Channels = std::vector<std::uint8_t>;

struct PresetCase {
    std::uint8_t KeyCount;
    bool LongNote;
    bool PlayerOne;
    bool O2Mania;
    Channels Expected;
};

// Among these rows only seven keys have a layout. A long note adds 40 to each channel, so 16
// becomes 56. O2Mania matters for player one alone: 16 comes in at the front and 19 drops out.
TEST(KeyMapPresets, LayoutsByKeyCountAndFlags)
{
    const PresetCase cases[] = {
        {7, false, true, true, {16, 11, 12, 13, 14, 15, 18}},
        {7, false, true, false, {11, 12, 13, 14, 15, 18, 19}},
        {7, true, true, true, {56, 51, 52, 53, 54, 55, 58}},
        {7, true, true, false, {51, 52, 53, 54, 55, 58, 59}},
        {7, false, false, true, {21, 22, 23, 24, 25, 28, 29}},
        {7, false, false, false, {21, 22, 23, 24, 25, 28, 29}},
        {7, true, false, true, {61, 62, 63, 64, 65, 68, 69}},
        {7, true, false, false, {61, 62, 63, 64, 65, 68, 69}},
        {0, false, true, false, {}},
        {4, false, true, false, {}},
        {6, false, true, true, {}},
        {8, true, true, false, {}},
    };
    for (const PresetCase& c : cases)
        EXPECT_EQ(Tapscribe::MakeKeyMap(c.KeyCount, c.LongNote, c.PlayerOne, c.O2Mania), c.Expected)
            << "keys " << int(c.KeyCount) << " long " << c.LongNote << " p1 " << c.PlayerOne << " o2 " << c.O2Mania;
}

// SpecialStyle tells only at six keys, where 16 leads the list instead of 18 ending it; five and
// eight keys give the same list either way. Player becomes 3 from ten keys up.
TEST(KeyMapPresets, LayoutsForPlayersByKeyCountAndStyle)
{
    const struct {
        std::uint8_t Keys;
        bool SpecialStyle;
        Channels Expected;
        int Player;
        bool Popn;
    } cases[] = {
        {0, false, {}, 1, false},
        {1, false, {11}, 1, false},
        {5, false, {11, 12, 13, 14, 15}, 1, false},
        {5, true, {11, 12, 13, 14, 15}, 1, false},
        {6, false, {11, 12, 13, 14, 15, 18}, 1, false},
        {6, true, {16, 11, 12, 13, 14, 15}, 1, false},
        {7, false, {11, 12, 13, 14, 15, 18, 19}, 1, false},
        {8, false, {16, 11, 12, 13, 14, 15, 18, 19}, 1, false},
        {8, true, {16, 11, 12, 13, 14, 15, 18, 19}, 1, false},
        {9, false, {11, 12, 13, 14, 15, 22, 23, 24, 25}, 1, true},
        {10, false, {11, 12, 13, 14, 15, 21, 22, 23, 24, 25}, 3, false},
        {12, false, {11, 12, 13, 14, 15, 18, 21, 22, 23, 24, 25, 28}, 3, false},
        {14, false, {11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25, 28, 29}, 3, false},
        {16, false, {16, 11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25, 28, 29, 26}, 3, false},
    };
    for (const auto& c : cases) {
        const Tapscribe::PlayerKeyMap map = Tapscribe::PlayerKeyMapOf(c.Keys, c.SpecialStyle);
        // A std::uint8_t streams as a character, so the count is widened to int to be readable in
        // a failure message.
        EXPECT_EQ(map.Channels, c.Expected) << int{c.Keys} << " special " << c.SpecialStyle;
        EXPECT_EQ(map.Player, c.Player) << int{c.Keys};
        EXPECT_EQ(map.Popn, c.Popn) << int{c.Keys};
    }
}

TEST(KeyMapPresets, CountsWithoutALayoutForPlayers)
{
    for (const int keys : {18, 11, 255})
        TestSupport::ExpectMessage<Tapscribe::TscException>(
            [&] { (void)Tapscribe::PlayerKeyMapOf(static_cast<std::uint8_t>(keys), false); },
            "BMS has no layout for " + std::to_string(keys) + " keys; write bmson, or give one with --key-map");
}

} // namespace
