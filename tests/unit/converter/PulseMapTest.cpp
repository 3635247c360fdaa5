#include "converter/bmson/PulseMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using Tapscribe::_Detail::PulseMap;
using Tapscribe::_Detail::TempoChange;

// When a player reaches a pulse: only the pulses and tempos the chart holds, in doubles, as
// beatoraja reads a bmson chart.
double PlayerTime(const PulseMap& map, std::int64_t pulse)
{
    const auto& segments = map.Segments();
    double time = segments.front().Time;
    for (std::size_t place = 0; place < segments.size(); ++place) {
        const std::int64_t end = place + 1 < segments.size() ? segments[place + 1].Pulse : pulse;
        const std::int64_t until = std::min(end, pulse);
        time += static_cast<double>(until - segments[place].Pulse) * 60000.0 /
                (segments[place].Bpm * static_cast<double>(map.Resolution()));
        if (until == pulse)
            break;
    }
    return time;
}

TEST(PulseMap, PlacesTimesOnPulses)
{
    // 120 BPM, then 240 BPM from 1000 ms; the chart starts at -500 ms.
    const PulseMap map({{0, 120.0}, {1000, 240.0}}, -500, 3000.0);
    ASSERT_EQ(map.Resolution(), PulseMap::MaxResolution);
    const std::int64_t R = map.Resolution();
    const struct {
        double Time;
        std::int64_t Pulse;
    } cases[] = {
        {-500, 0},          // the start
        {0, R},             // half a second at 120 BPM: one beat
        {1000, 3 * R},      // the change itself
        {1250, 4 * R},      // a quarter second at 240 BPM: one beat
        {999.9999, 3 * R},  // rounds to the nearest pulse
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.PulseOf(c.Time), c.Pulse) << c.Time;
    EXPECT_EQ(map.InitialBpm(), 120.0);
    ASSERT_EQ(map.Segments().size(), 2u);
    EXPECT_EQ(map.Segments()[1].Pulse, 3 * R);
}

TEST(PulseMap, OpeningTempoAndChangesThatChangeNothing)
{
    // Before the first change its tempo holds; a repeated tempo is no change; of two changes
    // within one pulse the later governs from there.
    const PulseMap map({{1000, 60.0}, {2000, 60.0}, {3000, 90.0}, {3000, 180.0}}, 0, 5000.0);
    ASSERT_EQ(map.Segments().size(), 2u);
    EXPECT_EQ(map.InitialBpm(), 60.0);
    EXPECT_EQ(map.Segments()[1].Bpm, 180.0);
    EXPECT_EQ(map.Segments()[1].Pulse, 3 * map.Resolution());
}

// Thousands of changes at odd times: a change goes to the nearest pulse and the next counts on
// from there, so no note is off by more than a pulse however many changes come before it.
TEST(PulseMap, RoundingNeverAddsUp)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> bpm(1.0, 10000.0);
    std::vector<TempoChange> changes;
    std::int32_t time = 0;
    for (int change = 0; change < 5000; ++change) {
        changes.push_back({time, bpm(random)});
        time += 1 + static_cast<std::int32_t>(random() % 997);
    }
    const PulseMap map(changes, 0, time + 1.0);
    for (std::int32_t probe = 0; probe < time; probe += 337) {
        const double error = std::abs(PlayerTime(map, map.PulseOf(probe)) - probe);
        EXPECT_LT(error, 1.0) << probe;
    }
}

TEST(PulseMap, ResolutionKeepsTheLastPulseWithin32Bits)
{
    const struct {
        std::vector<TempoChange> Changes;
        std::int32_t Start;
        double Last;
    } cases[] = {
        {{{0, 1.0}}, 0, 2000.0 * 60000.0},                                  // 2000 one-minute beats
        {{{0, 10000.0}}, std::numeric_limits<std::int32_t>::min(), 2147483648.0}, // 2^32 ms of 6 ms beats
        {{{0, 120.0}, {60000, 10000.0}, {120000, 1.0}}, 0, 4.0e8},
        {{{0, 120.0}}, 0, 0.0}, // a single moment
    };
    for (const auto& c : cases) {
        const PulseMap map(c.Changes, c.Start, c.Last);
        EXPECT_GE(map.Resolution(), 1);
        EXPECT_LE(map.Resolution(), PulseMap::MaxResolution);
        EXPECT_LE(map.PulseOf(c.Last), PulseMap::MaxPulse) << c.Last;
    }
    // The slowest tempo still gets a pulse under a millisecond where the chart allows it.
    EXPECT_EQ(PulseMap({{0, 1.0}}, 0, 2000.0 * 60000.0).Resolution() > 30000, true);
}

} // namespace

// The search that starts from the last time's segment gives the pulse of a fresh search, in
// whatever order the times come and wherever it starts: before the chart, on each change, in
// between, after the last, and NaN (which the plain search puts in the last segment).
TEST(PulseMap, SearchFromTheLastSegmentGivesTheSamePulse)
{
    const PulseMap map({{0, 120.0}, {1000, 240.0}, {1000, 180.0}, {2000, 90.0}, {2500, 200.0}}, -500, 4000.0);
    ASSERT_EQ(map.Segments().size(), 4u);
    const std::vector<double> times = {-800.0, -500.0, 0.0,    999.5,  1000.0, 1000.25, 1999.0, 2000.0, 2000.0,
                                       2499.9, 2500.0, 3999.0, 1500.0, -1.0,   2600.0,  1000.0, 0.5,
                                       std::numeric_limits<double>::quiet_NaN(), 2700.0};
    for (std::size_t start = 0; start <= map.Segments().size() + 1; ++start) {
        std::size_t segment = start;
        for (const double time : times) {
            const std::int64_t pulse = map.PulseOf(time, segment);
            if (std::isnan(time))
                EXPECT_EQ(segment, map.Segments().size() - 1);
            else
                EXPECT_EQ(pulse, map.PulseOf(time)) << time << " ms, starting at segment " << start;
        }
    }
}
