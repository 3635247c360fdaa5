#pragma once

#include "bms/BmsIds.h"
#include "converter/bms/PlaceNotes.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Tapscribe::_Detail {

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
