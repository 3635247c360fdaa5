#include "converter/TscConverter.h"

#include <memory>

namespace Tapscribe {

namespace {

constexpr std::uint8_t BgmChannel = 1;

using Unit = std::shared_ptr<Bms::BmsReferenceListDataUnit>;

// A line of gridSize empty slots ("00").
Unit EmptyUnit(Bms::BmsSectionId section, std::uint8_t channel, std::uint8_t gridSize)
{
    auto unit = std::make_shared<Bms::BmsReferenceListDataUnit>(section, channel);
    unit->List.assign(gridSize, Bms::BmsReferenceId(std::uint16_t{0}));
    return unit;
}

// "#00111:00ZZ00ZZ" rather than 192 slots: each line as short as its notes allow.
void Append(Bms::BmsBeatmap& chart, const Unit& unit)
{
    unit->Compact();
    chart.DataUnits.push_back(unit);
}

// A BMS line holds one id per slot, so the k-th background sound of a slot goes to lane k - 1:
// two sounds in slot 0 and one in slot 96 make lane 0 (slots 0 and 96) and lane 1 (slot 0).
void AppendBgmLanes(Bms::BmsBeatmap& chart, Bms::BmsSectionId section, const TscConverter::_BgmGrid& bgmGrid,
                    std::uint8_t gridSize)
{
    std::array<std::size_t, 256> placed = {}; // sounds already in each slot
    std::vector<Unit> lanes;
    for (const auto& [slot, id] : bgmGrid) {
        if (slot >= gridSize)
            continue;
        const std::size_t lane = placed[slot]++;
        if (lane == lanes.size())
            lanes.push_back(EmptyUnit(section, BgmChannel, gridSize));
        lanes[lane]->List[slot] = id;
    }
    for (const Unit& lane : lanes)
        Append(chart, lane);
}

// "#00102:0.75": measure 1 lasts three beats. A player plays a measure without this line as 4.
void AppendLength(Bms::BmsBeatmap& chart, Bms::BmsSectionId section, std::uint16_t meter)
{
    constexpr std::uint16_t BeatsOfAPlainMeasure = 4;
    constexpr std::uint8_t LengthChannel = 2;
    if (meter == BeatsOfAPlainMeasure)
        return;
    auto unit = std::make_shared<Bms::BmsDecimalDataUnit>(section, LengthChannel);
    unit->Value = meter / static_cast<double>(BeatsOfAPlainMeasure);
    chart.DataUnits.push_back(unit);
}

void AppendChannelUnits(Bms::BmsBeatmap& chart, Bms::BmsSectionId section,
                        const TscConverter::_ChannelGrids& channelGrids, std::uint8_t gridSize)
{
    for (std::size_t channel = 0; channel < channelGrids.Used.size(); ++channel) {
        if (!channelGrids.Used[channel])
            continue;
        const auto& row = channelGrids.Rows[channel];
        auto unit = std::make_shared<Bms::BmsReferenceListDataUnit>(section, static_cast<std::uint8_t>(channel));
        unit->List.assign(row.begin(), row.begin() + gridSize);
        Append(chart, unit);
    }
}

} // namespace

// One measure's main-data lines in ascending channel order: its background-sound lanes, its
// length where it does not last 4 beats, then one line per channel.
void TscConverter::_FlushMeasure(Bms::BmsBeatmap& chart, std::uint16_t measure, const _ChannelGrids& channelGrids,
                                 const _BgmGrid& bgmGrid, std::uint16_t meter) const
{
    const Bms::BmsSectionId section(measure); // fails beyond measure 999, before anything is appended
    AppendBgmLanes(chart, section, bgmGrid, _Settings.MaxGridSize);
    AppendLength(chart, section, meter);
    AppendChannelUnits(chart, section, channelGrids, _Settings.MaxGridSize);
}

} // namespace Tapscribe
