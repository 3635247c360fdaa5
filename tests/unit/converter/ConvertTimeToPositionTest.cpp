#include "unit/converter/ConverterSupport.h"

#include <limits>

namespace {

using namespace ConverterTest;

Note At(std::int32_t time, std::uint8_t channel = 11, std::uint16_t id = 1295, std::uint64_t index = 0)
{
    Note note;
    note.Channel = channel;
    note.Id = Id(id);
    note.Time = time;
    note.Index = index;
    return note;
}

// A tempo change to BPM table entry `id`, from timing point `index`.
Note Change(std::int32_t time, std::uint16_t id, std::uint64_t index)
{
    Note note = At(time, 8, id, index);
    note.Origin = Origin::TimingPoint;
    return note;
}

std::vector<double> Positions(const Tapscribe::TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap,
                              std::vector<Note> notes, const std::vector<double>& bpms = {})
{
    Steps::ConvertTimeToPosition(settings, beatmap, notes, bpms);
    std::vector<double> positions;
    for (const Note& note : notes)
        positions.push_back(note.Position);
    return positions;
}

// Positions are sums of rounded quotients: equal up to a few units in the last place.
void ExpectPositions(const std::vector<double>& actual, const std::vector<double>& expected, const char* name = "")
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_DOUBLE_EQ(actual[i], expected[i]) << name << ", note " << i;
}

Tapscribe::TscConverterSettings FixedTempo(double offset = 0.0)
{
    Tapscribe::TscConverterSettings settings;
    settings.UseTimingPoints = false;
    settings.Bpm = 120;
    settings.Meter = 4;
    settings.Offset = offset;
    return settings;
}

Osu::OsuBeatmap WithPoints(std::vector<Osu::OsuTimingPoint> points)
{
    Osu::OsuBeatmap beatmap;
    beatmap.TimingPoints = std::move(points);
    return beatmap;
}

TEST(ConvertTimeToPosition, EmptyListStaysEmpty)
{
    std::vector<Note> notes;
    Steps::ConvertTimeToPosition(Tapscribe::TscConverterSettings{}, Osu::OsuBeatmap{}, notes, {});
    EXPECT_TRUE(notes.empty());
}

TEST(ConvertTimeToPosition, FixedTempoCountsFromTheFirstNote)
{
    const std::vector<Note> notes = {At(1000), At(1500), At(3000)};
    ExpectPositions(Positions(FixedTempo(), {}, notes), {0, 0.25, 1.0});
    // Offset 0.5 moves everything by half a slot, the first note too.
    const double half = 0.5 / 192;
    ExpectPositions(Positions(FixedTempo(0.5), {}, notes), {half, 0.25 + half, 1.0 + half});
    // Offset is not bounded to [0, 1): 3 slots.
    EXPECT_EQ(Positions(FixedTempo(3), {}, notes).front(), 3.0 / 192);
}

TEST(ConvertTimeToPosition, TempoChanges)
{
    const auto beatmap = WithPoints({Uninherited(0, 500), Uninherited(1000, 250)});
    const std::vector<double> bpms = {120, 240};
    const struct {
        const char* Name;
        std::vector<Note> Notes;
        std::vector<double> Expected;
    } cases[] = {
        {"change at 0.5, then twice as fast", {At(0), Change(1000, 2, 1), At(1500)}, {0, 0.5, 1.0}},
        {"a note at the change's time before it", {At(0), At(1000), Change(1000, 2, 1), At(1250)}, {0, 0.5, 0.5, 0.75}},
        {"a note at the change's time after it", {At(0), Change(1000, 2, 1), At(1000), At(1250)}, {0, 0.5, 0.5, 0.75}},
        {"notes before the first point use its tempo", {At(-2000), Change(0, 1, 0), At(500)}, {0, 1.0, 1.25}},
        {"a change to the same tempo", {At(0), Change(1000, 1, 0), At(3000)}, {0, 0.5, 1.5}},
    };
    for (const auto& c : cases)
        ExpectPositions(Positions(Tapscribe::TscConverterSettings{}, beatmap, c.Notes, bpms), c.Expected, c.Name);
}

TEST(ConvertTimeToPosition, MeterSetsTheMeasureLength)
{
    // 120 BPM in 3/4: 40 measures a minute, 1500 ms a measure; then 4/4 at the same tempo.
    const auto beatmap = WithPoints({Uninherited(0, 500, 3), Uninherited(3000, 500, 4)});
    ExpectPositions(Positions(Tapscribe::TscConverterSettings{}, beatmap,
                              {At(0), At(1500), Change(3000, 1, 1), At(5000)}, {120}),
                    {0, 1.0, 2.0, 3.0});
    // Without timing points the settings' meter counts.
    auto settings = FixedTempo();
    settings.Meter = 3;
    ExpectPositions(Positions(settings, {}, {At(0), At(1500)}), {0, 1.0});
}

// A player changes tempo at the start of the change's slot, so positions after a change go on
// from there: a change at 1003 ms lies in the slot that starts at 1000 ms (0.5 measure).
TEST(ConvertTimeToPosition, TempoChangesTakeEffectAtTheirSlot)
{
    const double shift = 0.5 / 192; // the default offset: half a slot
    Tapscribe::TscConverterSettings settings;
    settings.Offset = 0.5;
    const auto beatmap = WithPoints({Uninherited(0, 500), Uninherited(1003, 250)});
    const std::vector<double> bpms = {120, 240};
    // The player reaches 0.5 at 1000 ms, so a note at 1503 ms lies 503 ms at 240 BPM later.
    ExpectPositions(Positions(settings, beatmap, {At(0), Change(1003, 2, 1), At(1503)}, bpms),
                    {shift, 0.5015 + shift, 1.003 + shift});
    // A note between the change and the moment the player reaches its slot stays in that slot.
    const auto late = WithPoints({Uninherited(0, 500), Uninherited(998, 250)});
    ExpectPositions(Positions(settings, late, {At(0), Change(998, 2, 1), At(999), At(1500)}, bpms),
                    {shift, 0.499 + shift, 0.5 + shift, 1.0 + shift});
}

// A much faster tempo right after a change must not carry later notes, or a second change,
// back before the first change's slot (here even before the chart's start).
TEST(ConvertTimeToPosition, NothingLiesBeforeTheSlotOfTheChangeBeforeIt)
{
    Tapscribe::TscConverterSettings settings;
    settings.Offset = 0.5;
    const auto beatmap = WithPoints({Uninherited(0, 1000), Uninherited(12, 10), Uninherited(13, 5)});
    const std::vector<double> bpms = {60, 6000, 12000};
    const auto positions =
        Positions(settings, beatmap, {At(0), Change(12, 2, 1), Change(13, 3, 2), At(14), At(30)}, bpms);
    // At 60 BPM one slot lasts 20.8 ms: 12 ms is in slot 1, which the player reaches at 20.8 ms.
    const double slotOne = 1.5 / 192;
    ExpectPositions({positions[2], positions[3]}, {slotOne, slotOne});
    for (std::size_t i = 1; i < positions.size(); ++i)
        EXPECT_GE(positions[i], positions[i - 1]) << i;
}

// 2^32 - 1 ms apart: a 32-bit difference would overflow.
TEST(ConvertTimeToPosition, FarApartTimes)
{
    const std::int32_t first = std::numeric_limits<std::int32_t>::min();
    const std::int32_t last = std::numeric_limits<std::int32_t>::max();
    const auto positions = Positions(FixedTempo(), {}, {At(first), At(last)});
    EXPECT_DOUBLE_EQ(positions.back(), 2147483.6475); // 4294967295 ms at 30 measures a minute
}

} // namespace
