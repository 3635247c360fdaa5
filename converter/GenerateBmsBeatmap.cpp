#include "converter/ChartIds.h"
#include "converter/Tempos.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"

#include <cmath>

namespace Tapscribe {

namespace {

const char* const GenerateBmsBeatmapSignature =
    "class Bms::BmsBeatmap __cdecl Tapscribe::TscConverter::_GenerateBmsBeatmap(const class Osu::OsuBeatmap "
    "&,const class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > &,const class std::vector<double,class std::allocator<double> > &,const "
    "class std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> "
    ">,class std::allocator<class std::basic_string<char,struct std::char_traits<char>,class "
    "std::allocator<char> > > > &,const class std::vector<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> >,class std::allocator<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > > &)";

constexpr std::uint8_t BgmChannel = 1;

// The measure a position lies in: 2.25 is measure 2. Checked before any narrowing: a position
// of 70000.5 must fail as measure 70000, not wrap to measure 4464.
std::uint16_t MeasureOf(double position)
{
    if (!std::isfinite(position))
        throw TscException(std::string("in ") + GenerateBmsBeatmapSignature +
                           ": Note position is not a finite number");
    // Before the chart's start the 16-bit measure counter stands at 65535.
    if (position < 0.0)
        _Detail::ThrowMeasureOutOfRange(65535.0);
    const double measure = std::floor(position);
    if (measure > Bms::BmsSectionId::MaxValue)
        _Detail::ThrowMeasureOutOfRange(measure);
    return static_cast<std::uint16_t>(measure);
}

// The slot a position lies in: with 192 slots, 2.25 is slot 48 of its measure.
std::uint8_t SlotOf(double position, std::uint16_t measure, std::uint8_t gridSize)
{
    // The fraction lies in [0, 1), so the product lies in [0, gridSize] even after rounding.
    const auto slot = static_cast<unsigned>((position - measure) * gridSize);
    return static_cast<std::uint8_t>(slot < gridSize ? slot : gridSize - 1u);
}

void FillHeader(Bms::BmsBeatmap& chart, const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings)
{
    chart.Artist = beatmap.ArtistUnicode;
    chart.Bpm = settings.UseTimingPoints ? _Detail::UninheritedTempo(beatmap.TimingPoints.at(0)) : settings.Bpm;
    chart.Title = beatmap.TitleUnicode;
    chart.LnType = 1;
    for (const auto& event : beatmap.Events)
        if (dynamic_cast<const Osu::OsuBackgroundEvent*>(event.get())) {
            chart.StageFile = event->Filename;
            break;
        }
}

// Entry i of a list is defined under the id of number i + 1: "#WAV01" is the first name.
template <class T>
void Define(std::map<Bms::BmsReferenceId, T>& table, const std::vector<T>& list)
{
    for (std::size_t place = 0; place < list.size(); ++place)
        table.emplace_hint(table.end(), _Detail::ReferenceIdOf(std::uint64_t{place} + 1), list[place]);
}

} // namespace

// The chart: main data measure by measure, then the header, then the definitions.
Bms::BmsBeatmap TscConverter::_GenerateBmsBeatmap(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                                  const std::vector<double>& bpms,
                                                  const std::vector<std::string>& wavs,
                                                  const std::vector<std::string>& bmps) const
{
    Bms::BmsBeatmap chart;
    _ChannelGrids channelGrids;
    _BgmGrid bgmGrid;
    std::uint16_t current = 0;
    for (const _Note& note : notes) {
        const std::uint16_t measure = MeasureOf(note.Position);
        if (measure != current) {
            _FlushMeasure(chart, current, channelGrids, bgmGrid);
            channelGrids.Clear();
            bgmGrid.clear();
            current = measure;
        }
        const std::uint8_t slot = SlotOf(note.Position, measure, _Settings.MaxGridSize);
        if (note.Channel == BgmChannel)
            bgmGrid.emplace_back(slot, note.Id);
        else
            channelGrids.Set(note.Channel, slot, note.Id);
    }
    _FlushMeasure(chart, current, channelGrids, bgmGrid);

    FillHeader(chart, beatmap, _Settings);
    Define(chart.Bpms, bpms);
    Define(chart.Wavs, wavs);
    if (_Settings.UseBga)
        Define(chart.Bmps, bmps);
    return chart;
}

} // namespace Tapscribe
