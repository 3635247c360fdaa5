#pragma once

#include "bms/BmsIds.h"
#include "converter/ChartGrid.h"
#include "converter/TscConverter.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Tapscribe::_Detail {

// Where a note goes in the chart: its tick, channel and id. A dropped note goes nowhere.
struct Placement {
    Tick At = 0;
    Bms::BmsReferenceId Id;
    std::uint8_t Channel = 0;
    bool Dropped = false;
};

// One placement per note, in list order. A note after a tempo change never lies before the
// change's slot; fails for a position outside the chart (see TickOf).
std::vector<Placement> PlaceNotes(const std::vector<TscConverter::_Note>& notes, std::uint8_t gridSize);

// A player pairs the notes of a long-note channel in time order, start with end. Keeps every
// hold a pair: an end in the slot where the next hold of the channel starts moves one slot
// earlier, and a hold whose start and end then share a slot becomes a plain note on its key
// channel.
void PairLongNotes(const Osu::OsuBeatmap& beatmap, const std::vector<TscConverter::_Note>& notes,
                   std::vector<Placement>& placements);

// Sorts by tick and keeps list order within a tick, as a stable sort would; fast where only
// a few placements are out of order.
void SortByTick(std::vector<Placement>& placements);

// The tempo side of the chart when the meter is not 4 everywhere.
struct TempoPlan {
    std::vector<double> Bpms;            // every tempo the chart uses, ascending, each once
    std::vector<std::uint16_t> Meters;   // beats of each measure, from 0 to the last
    std::vector<std::optional<Bms::BmsReferenceId>> Returns; // tempo to set again at slot 0
};

// A BMS player plays a measure as 4 beats unless a length line says otherwise, so a measure
// of M beats gets the length M / 4. A tempo change inside a measure that brings another meter
// plays at tempo * M / meter until the measure ends, so that the rest of the measure keeps
// the beatmap's pace, and its own tempo returns at the next measure. Rewrites the ids of the
// tempo changes to the plan's table.
TempoPlan PlanTempos(const Osu::OsuBeatmap& beatmap, const std::vector<TscConverter::_Note>& notes,
                     std::vector<Placement>& placements, const std::vector<double>& bpms,
                     const TscConverterSettings& settings);

} // namespace Tapscribe::_Detail
