#include "converter/Channels.h"
#include "converter/TscConverter.h"
#include "converter/bms/ChannelGrids.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Tapscribe {

using _Detail::BgmChannel;
using _Detail::LengthChannel;

namespace {

using Unit = std::shared_ptr<Bms::BmsReferenceListDataUnit>;

// The lines of one measure share one allocation: each line's pointer shares the ownership of
// the whole, so that a chart of a hundred thousand lines does not make as many control blocks.
// A block never grows, so no line moves: a line past the count given gets a block of its own.
class UnitBlock {
public:
    explicit UnitBlock(std::size_t count) : _Count(count) {}

    Unit Add(Bms::BmsSectionId section, std::uint8_t channel)
    {
        if (!_Units || _Units->size() == _Units->capacity()) {
            _Units = std::make_shared<std::vector<Bms::BmsReferenceListDataUnit>>();
            _Units->reserve(std::max<std::size_t>(_Count, 1));
            _Count = 1;
        }
        _Units->emplace_back(section, channel);
        return Unit(_Units, &_Units->back());
    }

private:
    std::size_t _Count;
    std::shared_ptr<std::vector<Bms::BmsReferenceListDataUnit>> _Units; // made at the first line
};

// "#00111:00ZZ00ZZ" rather than 192 slots: each line as short as its notes allow.
void Append(Bms::BmsBeatmap& chart, Unit unit)
{
    unit->Compact();
    chart.DataUnits.push_back(std::move(unit));
}

// The places of the grid's sounds ordered by lane, the k-th sound of a slot being in lane
// k - 1 and the sounds of a lane in grid order; lane i fills Order[Starts[i]] up to
// Order[Starts[i + 1]]. A counting sort: linear in the sounds, with three flat arrays.
struct _Lanes {
    std::vector<std::size_t> Order;
    std::vector<std::size_t> Starts;
};

_Lanes GroupByLane(const TscConverter::_BgmGrid& bgmGrid, std::uint8_t gridSize)
{
    if (bgmGrid.empty())
        return {{}, {0}}; // most measures: nothing to group
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::array<std::size_t, 256> placed = {}; // sounds already in each slot
    std::vector<std::size_t> laneOf(bgmGrid.size(), none);
    _Lanes lanes{{}, {0}};
    for (std::size_t place = 0; place < bgmGrid.size(); ++place) {
        const std::uint8_t slot = bgmGrid[place].first;
        if (slot >= gridSize)
            continue;
        const std::size_t lane = placed[slot]++;
        laneOf[place] = lane;
        if (lane + 1 == lanes.Starts.size())
            lanes.Starts.push_back(0);
        ++lanes.Starts[lane + 1];
    }
    for (std::size_t lane = 1; lane < lanes.Starts.size(); ++lane)
        lanes.Starts[lane] += lanes.Starts[lane - 1];
    lanes.Order.resize(lanes.Starts.back());
    std::vector<std::size_t> next(lanes.Starts.begin(), lanes.Starts.end() - 1);
    for (std::size_t place = 0; place < bgmGrid.size(); ++place)
        if (laneOf[place] != none)
            lanes.Order[next[laneOf[place]]++] = place;
    return lanes;
}

// A BMS line holds one id per slot, so the k-th background sound of a slot goes to lane k - 1:
// two sounds in slot 0 and one in slot 96 make lane 0 (slots 0 and 96) and lane 1 (slot 0).
// Each lane is compacted as soon as it is filled and keeps only its compacted slots, so that
// a million sounds in one slot cost a million short lines, not a million full-width ones.
void AppendBgmLanes(Bms::BmsBeatmap& chart, UnitBlock& units, Bms::BmsSectionId section,
                    const TscConverter::_BgmGrid& bgmGrid, const _Lanes& lanes, std::uint8_t gridSize)
{
    for (std::size_t lane = 0; lane + 1 < lanes.Starts.size(); ++lane) {
        Unit unit = units.Add(section, BgmChannel);
        unit->List.assign(gridSize, Bms::BmsReferenceId(std::uint16_t{0}));
        for (std::size_t i = lanes.Starts[lane]; i < lanes.Starts[lane + 1]; ++i) {
            const auto& [slot, id] = bgmGrid[lanes.Order[i]];
            unit->List[slot] = id;
        }
        auto& list = unit->List;
        Append(chart, std::move(unit));
        list.shrink_to_fit();
    }
}

// "#00102:0.75": measure 1 lasts three beats. A player plays a measure without this line as 4.
void AppendLength(Bms::BmsBeatmap& chart, Bms::BmsSectionId section, double length)
{
    if (length == 1.0)
        return;
    auto unit = std::make_shared<Bms::BmsDecimalDataUnit>(section, LengthChannel);
    unit->Value = length;
    chart.DataUnits.push_back(unit);
}

void AppendChannelUnits(Bms::BmsBeatmap& chart, UnitBlock& units, Bms::BmsSectionId section,
                        const TscConverter::_ChannelGrids& channelGrids, std::uint8_t gridSize)
{
    channelGrids.ForEachUsed([&](std::uint8_t channel, const TscConverter::_ChannelGrids::Row& row) {
        Unit unit = units.Add(section, channel);
        // An id is not a trivial type (it starts at 1), so assign would copy it slot by slot;
        // copy assigns it in one block.
        unit->List.resize(gridSize);
        std::copy_n(row.begin(), gridSize, unit->List.begin());
        Append(chart, std::move(unit));
    });
}

} // namespace

// One measure's main-data lines in ascending channel order: its background-sound lanes, its
// length where it does not last 4 beats, then one line per channel.
void TscConverter::_FlushMeasure(Bms::BmsBeatmap& chart, std::uint16_t measure, const _ChannelGrids& channelGrids,
                                 const _BgmGrid& bgmGrid, double length) const
{
    const Bms::BmsSectionId section(measure); // fails beyond measure 999, before anything is appended
    const std::uint8_t gridSize = _Settings.MaxGridSize;
    const _Lanes lanes = GroupByLane(bgmGrid, gridSize);
    UnitBlock units(lanes.Starts.size() - 1 + channelGrids.UsedCount());
    AppendBgmLanes(chart, units, section, bgmGrid, lanes, gridSize);
    AppendLength(chart, section, length);
    AppendChannelUnits(chart, units, section, channelGrids, gridSize);
}

} // namespace Tapscribe
