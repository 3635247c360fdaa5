/*
 * Two independent ways to give each column its BMS channel. One looks up a key count and style in
 * a table and returns the channels with the play mode and pop'n flag; a count without a row
 * throws. The other picks one of three fixed seven-key arrays, shifts it for long notes, and
 * answers other counts with an empty map. Both return copies, so a caller may change its map
 * freely.
 */
#include "converter/KeyMapPresets.h"

#include "converter/Channels.h"

#include "converter/TscException.h"

#include <algorithm>
#include <array>
#include <string>

namespace Tapscribe {

namespace {

using SevenKeyLayout = std::array<std::uint8_t, 7>;

// Player-1 key lanes; long-note lanes are 40 higher and player-2 lanes 10 higher.
// O2Mania puts the scratch-side lane 16 on the left and leaves out 19.
constexpr SevenKeyLayout O2ManiaPlayerOne{16, 11, 12, 13, 14, 15, 18};
constexpr SevenKeyLayout DefaultPlayerOne{11, 12, 13, 14, 15, 18, 19};
// Both arrangements agree on the player-2 side.
constexpr SevenKeyLayout PlayerTwo{21, 22, 23, 24, 25, 28, 29};

// Keys and SpecialStyle together select a row. Map.Channels has Keys entries, because column k
// reads entry k.
struct PlayerRow {
    std::uint8_t Keys;
    bool SpecialStyle;
    PlayerKeyMap Map;
};

constexpr std::uint8_t Single = 1;
constexpr std::uint8_t Double = 3;

// A key count whose style changes nothing has one row.
const std::vector<PlayerRow>& PlayerRows()
{
    // Built on the first call and never changed afterwards, so pointers into it stay valid. Zero
    // keys has a row and yields an empty map, while 11, 13 or 15 keys have none.
    static const std::vector<PlayerRow> rows{
        {0, false, {{}, Single, false}},
        {1, false, {{11}, Single, false}},
        {2, false, {{11, 12}, Single, false}},
        {3, false, {{11, 12, 13}, Single, false}},
        {4, false, {{11, 12, 13, 14}, Single, false}},
        {5, false, {{11, 12, 13, 14, 15}, Single, false}},
        {6, false, {{11, 12, 13, 14, 15, 18}, Single, false}},
        {6, true, {{16, 11, 12, 13, 14, 15}, Single, false}},
        {7, false, {{11, 12, 13, 14, 15, 18, 19}, Single, false}},
        {8, false, {{16, 11, 12, 13, 14, 15, 18, 19}, Single, false}},
        {9, false, {{11, 12, 13, 14, 15, 22, 23, 24, 25}, Single, true}},
        {10, false, {{11, 12, 13, 14, 15, 21, 22, 23, 24, 25}, Double, false}},
        {12, false, {{11, 12, 13, 14, 15, 18, 21, 22, 23, 24, 25, 28}, Double, false}},
        {14, false, {{11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25, 28, 29}, Double, false}},
        {16, false, {{16, 11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25, 28, 29, 26}, Double, false}},
    };
    return rows;
}

const PlayerRow* FindRow(std::uint8_t keyCount, bool specialStyle)
{
    const auto& rows = PlayerRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const PlayerRow& row) {
        return row.Keys == keyCount && row.SpecialStyle == specialStyle;
    });
    return found != rows.end() ? &*found : nullptr;
}

} // namespace

PlayerKeyMap PlayerKeyMapOf(std::uint8_t keyCount, bool specialStyle)
{
    const PlayerRow* row = FindRow(keyCount, specialStyle);
    // Seven keys in special style have no row of their own and get the plain one; six keys do, so
    // they keep 16 first.
    if (!row)
        row = FindRow(keyCount, false);
    if (!row)
        throw TscException("BMS has no layout for " + std::to_string(keyCount) +
                           " keys; write bmson, or give one with --key-map");
    return row->Map;
}

std::vector<std::uint8_t> MakeKeyMap(std::uint8_t KeyCount, bool LongNote, bool PlayerOne, bool O2ManiaLayout)
{
    if (KeyCount != 7)
        return {};
    // PlayerOne is tested first: for player 2, O2ManiaLayout has no effect.
    const SevenKeyLayout& layout = !PlayerOne ? PlayerTwo : O2ManiaLayout ? O2ManiaPlayerOne : DefaultPlayerOne;
    std::vector<std::uint8_t> keyMap(layout.begin(), layout.end());
    // With the shift of 40, lane 11 becomes 51 and 29 becomes 69.
    if (LongNote)
        for (std::uint8_t& channel : keyMap)
            channel = static_cast<std::uint8_t>(channel + _Detail::LongNoteShift);
    return keyMap;
}

} // namespace Tapscribe
