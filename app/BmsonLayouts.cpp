/*
 * Turns a key count or an explicit list of key channels into a BmsonLayout: the channels, one lane
 * for each in the same order, and a mode hint. DefaultBmsonLayout picks a preset by key count and
 * hands its channels to BmsonLayoutOf, which looks them up in BeatLanes; the popn-9k preset alone
 * bypasses that table. A key count or channel with no place in the tables raises TscException.
 */
#include "app/BmsonLayouts.h"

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

struct DefaultLayout {
    const char* ModeHint;
    std::vector<std::uint8_t> KeyMap;
};

// Indexed by key count; the 9-key layout's channels 11 to 19 stand for popn-9k lanes 1 to 9.
const std::array<DefaultLayout, 10>& DefaultLayouts()
{
    static const std::array<DefaultLayout, 10> layouts{{
        {"beat-7k", {}},
        {"beat-5k", {11}},
        {"beat-5k", {11, 12}},
        {"beat-5k", {11, 12, 13}},
        {"beat-5k", {11, 12, 13, 14}},
        {"beat-5k", {11, 12, 13, 14, 15}},
        {"beat-7k", {11, 12, 13, 14, 15, 18}},
        {"beat-7k", {11, 12, 13, 14, 15, 18, 19}},
        {"beat-7k", {16, 11, 12, 13, 14, 15, 18, 19}},
        {"popn-9k", {11, 12, 13, 14, 15, 16, 17, 18, 19}},
    }};
    return layouts;
}

} // namespace

BmsonLayout DefaultBmsonLayout(std::uint8_t keyCount)
{
    // Presets exist for 0 to 9 keys; the check comes first because operator[] does no bounds
    // check.
    if (keyCount >= DefaultLayouts().size())
        throw TscException("bmson has no layout for " + std::to_string(keyCount) +
                           " keys; give one with --key-map");
    const DefaultLayout& preset = DefaultLayouts()[keyCount];
    // BeatLanes has no channel 17 and takes 16 as the scratch, so the nine keys get their lanes by
    // subtraction: 17 - 10 = 7.
    if (std::string(preset.ModeHint) != "popn-9k")
        return BmsonLayoutOf(preset.KeyMap);
    BmsonLayout layout{preset.KeyMap, {}, preset.ModeHint};
    for (const std::uint8_t channel : preset.KeyMap)
        layout.Lanes.push_back(static_cast<std::uint8_t>(channel - 10));
    return layout;
}

BmsonLayout BmsonLayoutOf(const std::vector<std::uint8_t>& keyMap)
{
    BmsonLayout layout{keyMap, {}, "beat-5k"};
    for (const std::uint8_t channel : keyMap) {
        const auto found = std::find_if(BeatLanes.begin(), BeatLanes.end(),
                                        [channel](const ChannelLane& entry) { return entry.Channel == channel; });
        if (found == BeatLanes.end())
            throw TscException("Key channel " + std::to_string(channel) + " has no lane in bmson");
        layout.Lanes.push_back(found->Lane);
        // 18 and 19 are keys 6 and 7, which need beat-7k: {16, 11, 12} keeps beat-5k, {11, 18}
        // does not.
        if (channel > 16)
            layout.ModeHint = "beat-7k";
    }
    return layout;
}

} // namespace Tapscribe
