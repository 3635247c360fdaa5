#include "converter/bms/SortByTick.h"
#include "unit/converter/ConverterSupport.h"

#include <algorithm>
#include <limits>

namespace {

using namespace ConverterTest;
using Tapscribe::_Detail::Placement;
using Tapscribe::_Detail::Tick;

// Placements labelled by their id: 1, 2, 3... in list order.
std::vector<Placement> Labelled(const std::vector<Tick>& ticks)
{
    std::vector<Placement> placements;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        placements.push_back({ticks[i], Id(static_cast<std::uint16_t>(i + 1)), 11, false});
    return placements;
}

std::vector<std::uint16_t> Labels(const std::vector<Placement>& placements)
{
    std::vector<std::uint16_t> labels;
    for (const Placement& placement : placements)
        labels.push_back(placement.Id.Value);
    return labels;
}

// A stable sort keeps list order within a tick.
std::vector<std::uint16_t> StableOrder(const std::vector<Tick>& ticks)
{
    std::vector<Placement> placements = Labelled(ticks);
    std::stable_sort(placements.begin(), placements.end(),
                     [](const Placement& a, const Placement& b) { return a.At < b.At; });
    return Labels(placements);
}

TEST(SortByTick, OrderOfAStableSort)
{
    std::vector<Tick> overlapping; // ends far behind many later starts: too many moves to insert
    for (Tick i = 0; i < 40; ++i)
        overlapping.push_back(i % 2 ? i / 2 : 100 - i);
    const struct {
        const char* Name;
        std::vector<Tick> Ticks;
    } cases[] = {
        {"nothing", {}},
        {"one", {5}},
        {"already in order", {0, 0, 3, 7, 7, 9}},
        {"an end moved one tick before the next start", {0, 5, 9, 8, 9}},
        {"behind equal ticks", {2, 4, 4, 6, 4, 7}},
        {"to the front, before a dropped end's tick", {3, 4, 5, -1}},
        {"several moved back", {1, 5, 2, 8, 3, 9, 0}},
        {"moves beyond the list's length", overlapping},
        // Counted one place per tick where the span is within the list's length, else 9 bits at
        // a time: ticks alike in their low bits, and spans of several passes.
        {"span of the list's length", {3, 2, 1, 0, 3, 1}},
        {"span one past the list's length", {4, 2, 1, 0, 3, 1}},
        {"same low bits, different high bits", {517, 5, 1029, 5, 517, 4, 1029}},
        {"across the whole chart", {254999, 3, 512, 511, 513, 0, -1, 254999, 262143, 1}},
        {"the widest span of 32 bits",
         {std::numeric_limits<Tick>::max(), std::numeric_limits<Tick>::min(), 0, std::numeric_limits<Tick>::max(), -1,
          std::numeric_limits<Tick>::min()}},
    };
    for (const auto& c : cases) {
        std::vector<Placement> placements = Labelled(c.Ticks);
        Tapscribe::_Detail::SortByTick(placements);
        EXPECT_EQ(Labels(placements), StableOrder(c.Ticks)) << c.Name;
    }
}

} // namespace
