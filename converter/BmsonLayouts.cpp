#include "converter/BmsonLayouts.h"

#include "converter/TscException.h"

#include <algorithm>
#include <array>

namespace Tapscribe {

namespace {

struct ChannelLane {
    std::uint8_t Channel;
    std::uint8_t Lane;
};

// beat-5k and beat-7k share their lanes: keys 1 to 7 on x 1 to 7, the scratch on x 8.
constexpr std::array<ChannelLane, 8> BeatLanes{{
    {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}, {18, 6}, {19, 7}, {16, 8},
}};

struct LayoutRow {
    std::uint8_t Keys;
    bool SpecialStyle;
    BmsonLayout Layout;
};

// Each column on a lane of its own, left to right, in a mode beatoraja has a play skin for.
// A chart without columns has no lanes, in the mode of the fewest keys. The N+1 style of the
// game puts its special column on the scratch; a key count whose style changes nothing has
// one row. Two stages play on both sides of a double mode, the first stage on the left.
const std::vector<LayoutRow>& DefaultLayouts()
{
    static const std::vector<LayoutRow> layouts{
        {0, false, {{}, "beat-5k"}},
        {1, false, {{1}, "beat-5k"}},
        {2, false, {{1, 2}, "beat-5k"}},
        {3, false, {{1, 2, 3}, "beat-5k"}},
        {4, false, {{1, 2, 3, 4}, "beat-5k"}},
        {5, false, {{1, 2, 3, 4, 5}, "beat-5k"}},
        {6, false, {{1, 2, 3, 4, 5, 6}, "beat-7k"}},
        {6, true, {{8, 1, 2, 3, 4, 5}, "beat-5k"}},
        {7, false, {{1, 2, 3, 4, 5, 6, 7}, "beat-7k"}},
        {8, false, {{8, 1, 2, 3, 4, 5, 6, 7}, "beat-7k"}},
        {9, false, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "popn-9k"}},
        {10, false, {{1, 2, 3, 4, 5, 9, 10, 11, 12, 13}, "beat-10k"}},
        {12, false, {{1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}, "beat-14k"}},
        {14, false, {{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}, "beat-14k"}},
        {16, false, {{8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}, "beat-14k"}},
        {18, false, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 28, 29, 30, 31, 32, 33, 34, 35}, "keyboard-24k-double"}},
    };
    return layouts;
}

const LayoutRow* FindRow(std::uint8_t keyCount, bool specialStyle)
{
    const auto& rows = DefaultLayouts();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const LayoutRow& row) {
        return row.Keys == keyCount && row.SpecialStyle == specialStyle;
    });
    return found != rows.end() ? &*found : nullptr;
}

} // namespace

BmsonLayout DefaultBmsonLayout(std::uint8_t keyCount, bool specialStyle)
{
    const LayoutRow* row = FindRow(keyCount, specialStyle);
    if (!row)
        row = FindRow(keyCount, false);
    if (!row)
        throw TscException("bmson has no layout for " + std::to_string(keyCount) +
                           " keys; give one with --key-map");
    return row->Layout;
}

BmsonLayout BmsonLayoutOf(const std::vector<std::uint8_t>& keyMap)
{
    BmsonLayout layout{{}, "beat-5k"};
    for (const std::uint8_t channel : keyMap) {
        const auto found = std::find_if(BeatLanes.begin(), BeatLanes.end(),
                                        [channel](const ChannelLane& entry) { return entry.Channel == channel; });
        if (found == BeatLanes.end())
            throw TscException("Key channel " + std::to_string(channel) + " has no lane in bmson");
        layout.Lanes.push_back(found->Lane);
        if (channel > 16)
            layout.ModeHint = "beat-7k";
    }
    return layout;
}

} // namespace Tapscribe
