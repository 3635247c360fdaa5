#include "converter/Channels.h"
#include "converter/FirstBackground.h"
#include "converter/TscConverter.h"
#include "converter/bms/ChannelGrids.h"
#include "converter/bms/ChartIds.h"
#include "converter/bms/PairLongNotes.h"
#include "converter/bms/PlaceNotes.h"
#include "converter/bms/PlanTempos.h"
#include "converter/bms/Scrolls.h"
#include "converter/bms/SortByTick.h"
#include "converter/bms/Tempos.h"

#include <algorithm>

namespace Tapscribe {

using _Detail::BgmChannel;
using _Detail::BpmChannel;

namespace {

void FillHeader(Bms::BmsBeatmap& chart, const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings)
{
    chart.Artist = beatmap.ArtistUnicode;
    chart.Bpm = settings.UseTimingPoints ? _Detail::UninheritedTempo(beatmap.TimingPoints.at(0)) : settings.Bpm;
    chart.Title = beatmap.TitleUnicode;
    chart.LnType = 1;
    chart.Player = settings.Player;
    if (const std::string* picture = _Detail::FirstBackground(beatmap))
        chart.StageFile = *picture;
}

// Entry i of a list is defined under the id of number i + 1: "#WAV01" is the first name.
template <class T>
void Define(std::map<Bms::BmsReferenceId, T>& table, const std::vector<T>& list)
{
    // Ids ascend with the place, so the end of the map is always the right hint.
    for (std::size_t place = 0; place < list.size(); ++place)
        table.emplace_hint(table.end(), _Detail::ReferenceIdOf(std::uint64_t{place} + 1), list[place]);
}

} // namespace

// The chart: main data measure by measure, then the header, then the definitions. leadIn: the
// length of measure 0 where it leads in to the first measure (0 where it is a whole measure).
Bms::BmsBeatmap TscConverter::_GenerateBmsBeatmap(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                                  const std::vector<double>& bpms,
                                                  const std::vector<std::string>& wavs,
                                                  const std::vector<std::string>& bmps, double leadIn) const
{
    const std::uint8_t gridSize = _Settings.MaxGridSize;
    _Detail::PlacedNotes placed = _Detail::PlaceNotes(notes, gridSize);
    _Detail::PairLongNotes(beatmap, notes, placed);
    const _Detail::TempoPlan plan = _Detail::PlanTempos(beatmap, notes, placed, bpms, _Settings);
    std::vector<_Detail::Placement> placements = std::move(placed.Placements);
    _Detail::SortByTick(placements);

    // Every measure up to the last note is flushed, empty ones included: each may need its length.
    Bms::BmsBeatmap chart;
    _ChannelGrids channelGrids;
    _BgmGrid bgmGrid;
    auto next = placements.begin();
    for (std::size_t measure = 0; measure < plan.Meters.size(); ++measure) {
        const _Detail::Tick end = static_cast<_Detail::Tick>(measure + 1) * gridSize;
        for (; next != placements.end() && next->At < end; ++next) {
            if (next->Dropped)
                continue;
            const auto slot = static_cast<std::uint8_t>(next->At % gridSize);
            if (next->Channel == BgmChannel)
                bgmGrid.emplace_back(slot, next->Id);
            else
                channelGrids.Set(next->Channel, slot, next->Id);
        }
        if (plan.Returns[measure] && channelGrids.At(BpmChannel, 0).Value == 0)
            channelGrids.Set(BpmChannel, 0, *plan.Returns[measure]);
        constexpr double BeatsOfAPlainMeasure = 4.0;
        const double length = measure == 0 && leadIn > 0.0 ? leadIn : plan.Meters[measure] / BeatsOfAPlainMeasure;
        _FlushMeasure(chart, static_cast<std::uint16_t>(measure), channelGrids, bgmGrid, length);
        channelGrids.Clear();
        bgmGrid.clear();
    }

    FillHeader(chart, beatmap, _Settings);
    Define(chart.Bpms, plan.Bpms);
    Define(chart.Scrolls, _Detail::ScrollSpeeds(_Detail::ChartScrollChanges(beatmap, _Settings)));
    Define(chart.Wavs, wavs);
    if (_Settings.UseBga)
        Define(chart.Bmps, bmps);
    return chart;
}

} // namespace Tapscribe
