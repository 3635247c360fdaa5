#include "converter/Channels.h"
#include "converter/bms/ChartIds.h"
#include "converter/bms/PlanTempos.h"
#include "converter/SortedSet.h"
#include "converter/bms/Tempos.h"

namespace Tapscribe::_Detail {

namespace {

// A tempo change as the chart places it.
struct Change {
    Tick At;
    Tempo Source;      // as the beatmap gives it
    std::size_t Place; // in the note list
};

std::vector<Change> TempoChanges(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes,
                                 const PlacedNotes& placed, const std::vector<double>& bpms)
{
    std::vector<Change> changes;
    changes.reserve(placed.Tempos.size());
    for (const std::size_t place : placed.Tempos) {
        const Note& note = notes[place];
        const Tempo source{bpms.at(note.Id.Value - std::size_t{1}), beatmap.TimingPoints.at(note.Index).Meter};
        changes.push_back({placed.Placements[place].At, source, place});
    }
    return changes;
}

std::size_t MeasureCount(const std::vector<Placement>& placements, std::uint8_t gridSize)
{
    Tick last = -1;
    for (const Placement& placement : placements)
        if (!placement.Dropped && placement.At > last)
            last = placement.At;
    return last < 0 ? 0 : static_cast<std::size_t>(last / gridSize) + 1;
}

// The meter in force at slot 0 of each measure: that of the last change placed at or before
// it. Changes come in list order, which is also the order of their ticks.
std::vector<std::uint16_t> MeasureMeters(const std::vector<Change>& changes, Tempo opening, std::size_t measures,
                                         std::uint8_t gridSize)
{
    std::vector<std::uint16_t> meters(measures);
    std::uint16_t meter = opening.Meter;
    std::size_t next = 0;
    for (std::size_t measure = 0; measure < measures; ++measure) {
        const Tick start = static_cast<Tick>(measure) * gridSize;
        for (; next < changes.size() && changes[next].At <= start; ++next)
            meter = changes[next].Source.Meter;
        meters[measure] = meter;
    }
    return meters;
}

// "#BPM 160" for 120 BPM in 3/4 inside a measure of 4 beats: the rest of the measure then
// lasts as long as in the beatmap.
double ChartTempo(const Tempo& source, std::uint16_t measureMeter)
{
    if (source.Meter == measureMeter)
        return source.Bpm;
    return source.Bpm * measureMeter / source.Meter;
}

} // namespace

TempoPlan PlanTempos(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes, PlacedNotes& placed,
                     const std::vector<double>& bpms, const TscConverterSettings& settings)
{
    const std::uint8_t gridSize = settings.MaxGridSize;
    std::vector<Placement>& placements = placed.Placements;
    const std::vector<Change> changes = TempoChanges(beatmap, notes, placed, bpms);
    TempoPlan plan;
    plan.Meters = MeasureMeters(changes, OpeningTempo(beatmap, settings), MeasureCount(placements, gridSize), gridSize);
    plan.Bpms = bpms;

    std::vector<double> chartTempos;
    for (const Change& change : changes) {
        chartTempos.push_back(ChartTempo(change.Source, plan.Meters.at(static_cast<std::size_t>(change.At / gridSize))));
        plan.Bpms.push_back(chartTempos.back());
    }
    // A change that played at a corrected tempo sets its own tempo again where its meter
    // starts, unless another change sits in that slot.
    std::vector<std::optional<double>> returns(plan.Meters.size());
    std::size_t next = 0;
    for (std::size_t measure = 1; measure < plan.Meters.size(); ++measure) {
        const Tick start = static_cast<Tick>(measure) * gridSize;
        for (; next < changes.size() && changes[next].At < start; ++next) {
        }
        const bool changeAtStart = next < changes.size() && changes[next].At == start;
        if (next > 0 && !changeAtStart && plan.Meters[measure - 1] != changes[next - 1].Source.Meter) {
            returns[measure] = changes[next - 1].Source.Bpm;
            plan.Bpms.push_back(*returns[measure]);
        }
    }

    SortDistinct(plan.Bpms);
    const auto idOf = [&](double tempo) { return ReferenceIdOf(std::uint64_t{PlaceOf(plan.Bpms, tempo)} + 1); };
    for (std::size_t i = 0; i < changes.size(); ++i)
        placements[changes[i].Place].Id = idOf(chartTempos[i]);
    plan.Returns.resize(returns.size());
    for (std::size_t measure = 0; measure < returns.size(); ++measure)
        if (returns[measure])
            plan.Returns[measure] = idOf(*returns[measure]);
    return plan;
}

} // namespace Tapscribe::_Detail
