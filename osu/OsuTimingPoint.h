#pragma once

#include <cstdint>

namespace Osu {

// One line of [TimingPoints].
struct OsuTimingPoint {
    std::int32_t Offset = 0;
    // Beat length in ms; for an inherited point -100 / slider-velocity multiplier.
    double MillisecondsPerBeat = 0.0;
    std::uint16_t Meter = 0;
    std::uint8_t SampleSet = 0;
    std::uint8_t SampleIndex = 0;
    std::uint8_t Volume = 0;
    bool Inherited = false;
    bool KiaiMode = false;
    bool OmitFirstBarLine = false; // effects bit 8: no bar line at the point's own start
};

} // namespace Osu
