#pragma once

#include "bms/BmsIds.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace Tapscribe::_Detail {

// A place on the chart's grid, counted in slots from the start of measure 0: with 192 slots
// a measure, slot 48 of measure 2 is tick 2 * 192 + 48 = 432. The chart's 1000 measures of
// at most 255 slots need 18 bits; 32 keep a list of millions of placements small.
using Tick = std::int32_t;

constexpr double ChartMeasures = Bms::BmsSectionId::MaxValue + 1.0;

// Only for 0 <= position < 1000: the fraction lies in [0, 1), and its product with the grid
// size stays below the grid size but for rounding, which the bound catches.
inline Tick TickInRange(double position, std::uint8_t gridSize)
{
    const double measure = std::floor(position);
    const auto slot = static_cast<unsigned>((position - measure) * gridSize);
    const unsigned lastSlot = gridSize - 1u;
    return static_cast<Tick>(measure) * gridSize + static_cast<Tick>(slot < lastSlot ? slot : lastSlot);
}

// Fails for a position outside the chart, as TickOf says.
[[noreturn]] void FailOutsideChart(double position);

// The tick a position falls into: its measure and the slot its fraction of the measure lies
// in. Fails with the converter's error for a position that is not a finite number, and with
// the measure-number range error below measure 0 or beyond measure 999. Inline: it runs once
// for every note.
inline Tick TickOf(double position, std::uint8_t gridSize)
{
    if (!(position >= 0.0 && position < ChartMeasures))
        FailOutsideChart(position);
    return TickInRange(position, gridSize);
}

// The same for a position inside the chart's 1000 measures; nothing for any other.
inline std::optional<Tick> TickInChart(double position, std::uint8_t gridSize)
{
    if (!(position >= 0.0 && position < ChartMeasures))
        return std::nullopt;
    return TickInRange(position, gridSize);
}

// "No note after a tempo change lies before the change's slot": each tick is raised to the
// slot of the last tempo change before it, so that ticks never go backwards along the list.
// Two steps hold to it, and both must: converting times raises positions to the start of the
// change's slot, so that the next tempo counts from where the player changes it; placing notes
// raises ticks, because a position at a slot's start can still fall into the slot before it
// (a fraction of a measure times the grid size rounds down, a negative offset shifts it back).
class TempoChangeFloor {
public:
    Tick Raise(Tick tick) const { return tick < _Floor ? _Floor : tick; }
    void MoveTo(Tick changeTick) { _Floor = changeTick; }

private:
    Tick _Floor = 0;
};

} // namespace Tapscribe::_Detail
