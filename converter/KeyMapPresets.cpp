#include "converter/KeyMapPresets.h"

#include "converter/Channels.h"
#include "converter/ColumnLayouts.h"
#include "converter/TscException.h"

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

} // namespace

PlayerKeyMap PlayerKeyMapOf(std::uint8_t keyCount, bool specialStyle)
{
    const ColumnLayout* row = FindColumnLayout(keyCount, specialStyle);
    if (!row || !row->Bms)
        throw TscException("BMS has no layout for " + std::to_string(keyCount) +
                           " keys; write bmson, or give one with --key-map");
    return *row->Bms;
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
