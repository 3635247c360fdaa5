/*
 * Checks how timing points become the sorted list of distinct tempos. An uninherited point gives
 * 60000 / beat length; an inherited one multiplies the tempo of the last uninherited point by -100
 * / beat length. The tests cover that arithmetic, the two switches, the rule that the first point
 * must be uninherited, and the values where doubles stop being ordinary numbers.
 */
#include "converter/TscException.h"
#include "unit/converter/ConverterSupport.h"

#include <cmath>
#include <limits>

namespace {

using namespace ConverterTest;
using Osu::OsuTimingPoint;

std::vector<double> Bpms(std::vector<OsuTimingPoint> points, bool useInherited = true, bool useTimingPoints = true)
{
    Tapscribe::TscConverterSettings settings;
    settings.UseInheritedTimingPoints = useInherited;
    settings.UseTimingPoints = useTimingPoints;
    Osu::OsuBeatmap beatmap;
    beatmap.TimingPoints = std::move(points);
    return Steps::GenerateBpms(settings, beatmap);
}

TEST(GenerateBpms, DistinctTemposAscending)
{
    // In the row with four points, 500 ms gives 120, -50 doubles it to 240, 250 ms gives 240
    // again, and -200 halves that to 120. Two tempos remain. If the inherited points built on each
    // other, other values would appear.
    const struct {
        const char* Name;
        std::vector<OsuTimingPoint> Points;
        bool UseInherited;
        std::vector<double> Expected;
    } cases[] = {
        {"inherited doubles the tempo before it", {Uninherited(0, 500), Inherited(10, -50)}, true, {120, 240}},
        {"inherited points left out", {Uninherited(0, 500), Inherited(10, -50)}, false, {120}},
        {"ascending whatever the order", {Uninherited(0, 400), Uninherited(10, 500)}, true, {120, 150}},
        {"repeated tempo once", {Uninherited(0, 500), Uninherited(10, 500)}, true, {120}},
        {"-100 keeps the tempo", {Uninherited(0, 500), Inherited(10, -100)}, true, {120}},
        {"inherited follows the last uninherited",
         {Uninherited(0, 500), Inherited(1, -50), Uninherited(2, 250), Inherited(3, -200)},
         true,
         {120, 240}},
        {"a zero beat length is an infinite tempo", {Uninherited(0, 0), Uninherited(1, 500)}, true,
         {120, std::numeric_limits<double>::infinity()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bpms(c.Points, c.UseInherited), c.Expected) << c.Name;
}

TEST(GenerateBpms, NothingCheckedWithoutTimingPoints)
{
    // Both lists would throw with timing points in use, so the switch has to be looked at before
    // the first point.
    EXPECT_TRUE(Bpms({Inherited(0, -50)}, true, false).empty());
    EXPECT_TRUE(Bpms({}, true, false).empty());
}

TEST(GenerateBpms, FirstPointMissingOrInherited)
{
    const std::string message = "in " + BpmsSignature + ": First TimingPoint should be non-inherited";
    ExpectMessage<Tapscribe::TscException>([] { Bpms({}); }, message);
    ExpectMessage<Tapscribe::TscException>([] { Bpms({Inherited(0, -50), Uninherited(1, 500)}); }, message);
    // Leaving inherited points out does not lift the rule: an inherited first point still throws.
    ExpectMessage<Tapscribe::TscException>([] { Bpms({Inherited(0, -50)}, false); }, message);
}

// 0 / 0 gives NaN, on which < is no order; NaNs make one entry, ahead of the numbers.
TEST(GenerateBpms, NotANumberTempoIsOneEntryFirst)
{
    const double infinite = std::numeric_limits<double>::infinity();
    // A beat of infinite length is tempo 0; an inherited point of 0 then divides 0 by -0.
    const auto bpms = Bpms({Uninherited(0, infinite), Inherited(1, 0), Uninherited(2, 500), Uninherited(3, infinite),
                            Inherited(4, 0), Uninherited(5, 250)});
    // The input yields 0 and NaN twice each, plus 120 and 240. The entries are checked one by one
    // because NaN never equals itself, so comparing whole vectors would fail.
    ASSERT_EQ(bpms.size(), 4u);
    EXPECT_TRUE(std::isnan(bpms[0]));
    EXPECT_EQ(bpms[1], 0.0);
    EXPECT_EQ(bpms[2], 120.0);
    EXPECT_EQ(bpms[3], 240.0);
}

TEST(GenerateBpms, ManyTemposInDescendingOrder)
{
    std::vector<OsuTimingPoint> points;
    for (int i = 0; i < 5000; ++i)
        points.push_back(Uninherited(i, 1000.0 + (i % 2500))); // each tempo twice, slowest last
    const auto bpms = Bpms(points);
    ASSERT_EQ(bpms.size(), 2500u);
    // The longest beat is 1000 + 2499 = 3499 ms, so the list starts at 60000 / 3499 and ends at
    // 60000 / 1000 = 60. Exact comparison works because the same division gives the same double.
    for (std::size_t i = 0; i < bpms.size(); ++i)
        EXPECT_EQ(bpms[i], 60000.0 / (3499.0 - static_cast<double>(i))) << i;
}

} // namespace
