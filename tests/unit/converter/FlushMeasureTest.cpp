/*
 * Checks how one measure's grids become main-data lines. Most cases are plain entries: Flush sorts
 * them into the background-sound grid or the per-channel grids, runs FlushMeasure on an empty
 * chart and returns the chart's lines as text. The last two tests fill the grids themselves,
 * because they look at the chart after an exception and at grids used again after Clear.
 */
#include "bms/BmsException.h"
#include "unit/converter/ConverterSupport.h"

namespace {

using namespace ConverterTest;
using Lines = std::vector<std::string>;

// Slot counts grid steps from the start of the measure, so in the cases it stays below the grid
// size.
struct Entry {
    std::uint8_t Channel;
    std::uint8_t Slot;
    std::uint16_t Id;
};

// Channel-1 entries go to the background-sound grid, in the order given.
Lines Flush(std::vector<Entry> entries, std::uint16_t measure = 0, std::uint8_t gridSize = 192)
{
    Tapscribe::TscConverterSettings settings;
    settings.MaxGridSize = gridSize;
    Steps::ChannelGrids channelGrids;
    Steps::BgmGrid bgmGrid;
    for (const Entry& entry : entries)
        if (entry.Channel == 1)
            bgmGrid.emplace_back(entry.Slot, Id(entry.Id));
        else
            channelGrids.Set(entry.Channel, entry.Slot, Id(entry.Id));
    Bms::BmsBeatmap chart;
    Steps::FlushMeasure(settings, chart, measure, channelGrids, bgmGrid);
    return MainData(chart);
}

TEST(FlushMeasure, CompactedLines)
{
    // A line is three digits of measure, two of channel, a colon, then two characters per cell.
    // The cell count is the grid size divided by the greatest common divisor of it and the taken
    // slots: 48 and 144 in 192 share 48, which leaves four cells, while slot 1 needs all 192, or
    // 384 characters.
    const struct {
        const char* Name;
        std::vector<Entry> Entries;
        std::uint8_t GridSize;
        Lines Expected;
    } cases[] = {
        {"empty grids", {}, 192, {}},
        {"one note in slot 0", {{11, 0, 5}}, 192, {"00011:05"}},
        {"slots 48 and 144", {{11, 48, 5}, {11, 144, 6}}, 192, {"00011:00050006"}},
        {"slots 0 and 96", {{11, 0, 5}, {11, 96, 6}}, 192, {"00011:0506"}},
        {"slot 1 keeps every slot", {{11, 1, 5}}, 192, {"00011:00" + std::string("05") + std::string(380, '0')}},
        {"slot 85 of 255", {{11, 85, 5}}, 255, {"00011:000500"}},
        {"one slot", {{11, 0, 5}}, 1, {"00011:05"}},
        {"two sounds in slot 0, one in 96",
         {{1, 0, 1}, {1, 96, 3}, {1, 0, 2}},
         192,
         {"00001:0103", "00001:02"}},
        {"three sounds in one slot keep their order",
         {{1, 0, 3}, {1, 0, 1}, {1, 0, 2}},
         192,
         {"00001:03", "00001:01", "00001:02"}},
        {"lanes across slots keep each slot's order",
         {{1, 96, 3}, {1, 0, 1}, {1, 96, 4}, {1, 0, 2}, {1, 48, 5}},
         192,
         {"00001:01050300", "00001:0204"}},
        {"lanes first, then channels ascending",
         {{12, 0, 7}, {11, 0, 6}, {8, 0, 2}, {4, 0, 1}, {1, 0, 9}},
         192,
         {"00001:09", "00004:01", "00008:02", "00011:06", "00012:07"}},
        {"a later note in a taken slot wins", {{11, 0, 5}, {11, 0, 6}}, 192, {"00011:06"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Flush(c.Entries, 0, c.GridSize), c.Expected) << c.Name;
}

TEST(FlushMeasure, MeasureNumberInTheKey)
{
    EXPECT_EQ(Flush({{51, 0, 5}}, 999), (Lines{"99951:05"}));
    EXPECT_EQ(Flush({{1, 0, 5}}, 42), (Lines{"04201:05"}));
}

TEST(FlushMeasure, BeyondMeasure999AppendsNothing)
{
    Tapscribe::TscConverterSettings settings;
    Steps::ChannelGrids channelGrids;
    channelGrids.Set(11, 0, Id(5));
    // A lane and a channel are both filled, so a line of either kind written before the measure
    // number is rejected would show in DataUnits.
    Steps::BgmGrid bgmGrid = {{0, Id(1)}};
    Bms::BmsBeatmap chart;
    ExpectMessage<Bms::BmsException>([&] { Steps::FlushMeasure(settings, chart, 1000, channelGrids, bgmGrid); },
                                     SectionIdRange("1000"));
    EXPECT_TRUE(chart.DataUnits.empty());
}

TEST(FlushMeasure, ClearedGridsStartAfresh)
{
    Tapscribe::TscConverterSettings settings;
    Steps::ChannelGrids channelGrids;
    channelGrids.Set(11, 0, Id(5));
    // If slot 96 survived Clear, channel 12 would read 0706 instead of 07; if channel 11 survived,
    // it would add a line of its own.
    channelGrids.Set(12, 96, Id(6));
    channelGrids.Clear();
    channelGrids.Set(12, 0, Id(7));
    Bms::BmsBeatmap chart;
    Steps::FlushMeasure(settings, chart, 3, channelGrids, {});
    EXPECT_EQ(MainData(chart), (Lines{"00312:07"}));
}

} // namespace
