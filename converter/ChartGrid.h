#pragma once

#include <cstdint>
#include <optional>

namespace Tapscribe::_Detail {

// A place on the chart's grid, counted in slots from the start of measure 0: with 192 slots
// a measure, slot 48 of measure 2 is tick 2 * 192 + 48 = 432. The chart's 1000 measures of
// at most 255 slots need 18 bits; 32 keep a list of millions of placements small.
using Tick = std::int32_t;

// The tick a position falls into: its measure and the slot its fraction of the measure lies
// in. Fails with the converter's error for a position that is not a finite number, and with
// the measure-number range error below measure 0 or beyond measure 999.
Tick TickOf(double position, std::uint8_t gridSize);

// The same for a position inside the chart's 1000 measures; nothing for any other.
std::optional<Tick> TickInChart(double position, std::uint8_t gridSize);

// "no note after a tempo change lies before the change's slot": each tick is raised to the
// slot of the last tempo change before it, so that ticks never go backwards along the list.
class TempoChangeFloor {
public:
    Tick Raise(Tick tick) const { return tick < _Floor ? _Floor : tick; }
    void MoveTo(Tick changeTick) { _Floor = changeTick; }

private:
    Tick _Floor = 0;
};

} // namespace Tapscribe::_Detail
