#pragma once

#include "bms/BmsIds.h"
#include "converter/ChartGrid.h"
#include "converter/TscConverter.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstddef>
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

// Both notes of a hold, by their places in the note list.
struct HoldNotes {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::uint8_t Channel = 0; // its long-note channel
    std::size_t Object = 0;   // its place in the beatmap's hit objects
};

// The notes on the grid, and what the pass that places them finds on the way.
struct PlacedNotes {
    std::vector<Placement> Placements; // one per note, in list order
    std::vector<std::size_t> Tempos;   // places of the tempo changes, in list order
    // Every pair of notes of one hit object on one channel with no other note of that channel
    // between them, first note first, in the order of their second notes.
    std::vector<HoldNotes> Pairs;
    std::size_t HitObjectNotes = 0; // notes of the beatmap's hit objects
    bool TicksInOrder = true;
};

// One placement per note, in list order. A note after a tempo change never lies before the
// change's slot; fails for a position outside the chart (see TickOf). hitObjects: how many the
// beatmap has.
PlacedNotes PlaceNotes(const std::vector<TscConverter::_Note>& notes, std::uint8_t gridSize, std::size_t hitObjects);

// A player pairs the notes of a long-note channel in time order, start with end. Keeps every
// hold a pair: an end in the slot where the next hold of the channel starts moves one slot
// earlier, and a hold whose start and end then share a slot becomes a plain note on its key
// channel.
void PairLongNotes(const Osu::OsuBeatmap& beatmap, const std::vector<TscConverter::_Note>& notes,
                   PlacedNotes& placed);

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
                     PlacedNotes& placed, const std::vector<double>& bpms, const TscConverterSettings& settings);

} // namespace Tapscribe::_Detail
