#pragma once

#include "bms/BmsIds.h"
#include "converter/bms/ChartGrid.h"
#include "converter/TscConverter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tapscribe::_Detail {

// Where a note goes in the chart: its tick, channel and id. A dropped note goes nowhere.
struct Placement {
    Tick At = 0;
    Bms::BmsReferenceId Id;
    std::uint8_t Channel = 0;
    bool Dropped = false;
};

// The notes on the grid, and where the tempo changes among them are.
struct PlacedNotes {
    std::vector<Placement> Placements; // one per note, in list order
    std::vector<std::size_t> Tempos;   // places of the tempo changes, in list order
};

// One placement per note, in list order. A note after a tempo change never lies before the
// change's slot; fails for a position outside the chart (see TickOf).
PlacedNotes PlaceNotes(const std::vector<TscConverter::_Note>& notes, std::uint8_t gridSize);

} // namespace Tapscribe::_Detail
