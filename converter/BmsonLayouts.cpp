#include "converter/BmsonLayouts.h"

#include "converter/ColumnLayouts.h"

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

} // namespace

BmsonLayout DefaultBmsonLayout(std::uint8_t keyCount, bool specialStyle)
{
    const ColumnLayout* row = FindColumnLayout(keyCount, specialStyle);
    if (!row)
        throw TscException("bmson has no layout for " + std::to_string(keyCount) +
                           " keys; give one with --key-map");
    return row->Bmson;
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
