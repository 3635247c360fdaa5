#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tapscribe {

// A .bms chart's layout for players: the channel of each column, the chart's #PLAYER (3 for
// double play, on channels 21 to 29), and whether it is a pop'n chart, which a player knows
// by its .pms name.
struct PlayerKeyMap {
    std::vector<std::uint8_t> Channels;
    std::uint8_t Player = 1;
    bool Popn = false;
};

// Where the columns of a beatmap go in a bmson chart: the lane (x) of each column, and the
// player's mode those lanes belong to.
struct BmsonLayout {
    std::vector<std::uint8_t> Lanes;
    std::string ModeHint;
};

// Where the columns of a key count go when no key map is given, in each format: each column
// on a key of its own, left to right. None for BMS where it has no mode for the count.
struct ColumnLayout {
    std::uint8_t Keys = 0;
    bool SpecialStyle = false; // the N+1 style of the game, its special column first
    std::optional<PlayerKeyMap> Bms;
    BmsonLayout Bmson;
};

// The layout of a key count in the style asked, or in the plain style where the style changes
// nothing; none for a count no format has a layout for.
const ColumnLayout* FindColumnLayout(std::uint8_t keyCount, bool specialStyle);

} // namespace Tapscribe
