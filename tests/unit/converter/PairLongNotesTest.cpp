#include "converter/bms/PairLongNotes.h"
#include "unit/converter/ConverterSupport.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using namespace ConverterTest;
using Tapscribe::_Detail::Placement;
using Tapscribe::_Detail::Tick;

// A chart of holds and taps on two long-note lanes, placed as the steps before pairing would
// place them: one note per moment, sorted by tick.
struct Lanes {
    Osu::OsuBeatmap Beatmap;
    std::vector<Note> Notes;
    std::vector<Placement> Placements;
};

struct Moment {
    Tick At;
    std::size_t Object;
    std::uint8_t Channel;
};

struct Variant {
    const char* Name;
    int ReversedEvery;      // 0: no hold ends before it starts
    bool TapsOnLongLanes;   // taps share the lanes of the holds (a key map may do that)
    bool TicksOutOfOrder;   // some neighbours swap ticks, as backward positions would
};

Lanes RandomLanes(std::uint32_t seed, const Variant& variant)
{
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(bound));
    };
    Lanes lanes;
    std::vector<Moment> moments;
    Tick at = 0;
    for (std::size_t object = 0; object < 400; ++object) {
        at += next(3);
        const auto lane = static_cast<std::uint8_t>(51 + next(2));
        if (next(3) == 0) {
            lanes.Beatmap.HitObjects.push_back(Circle(0, static_cast<std::int32_t>(at)));
            moments.push_back({at, object, variant.TapsOnLongLanes ? lane : static_cast<std::uint8_t>(lane - 40)});
            continue;
        }
        const Tick end = at + next(12); // may end in its own slot or in the next hold's
        // Times one tenth of a slot apart; a reversed hold ends 1 ms before it starts.
        const bool reversed = variant.ReversedEvery > 0 && next(variant.ReversedEvery) == 0;
        const auto time = static_cast<std::int32_t>(at * 10);
        lanes.Beatmap.HitObjects.push_back(Hold(0, time, reversed ? time - 1 : static_cast<std::int32_t>(end * 10 + 1)));
        moments.push_back({reversed ? at : end, object, lane});
        moments.push_back({at, object, lane});
    }
    std::stable_sort(moments.begin(), moments.end(), [](const Moment& a, const Moment& b) { return a.At < b.At; });
    if (variant.TicksOutOfOrder)
        for (std::size_t i = 1; i < moments.size(); i += 7)
            std::swap(moments[i - 1].At, moments[i].At);
    for (const Moment& m : moments) {
        Note note;
        note.Channel = m.Channel;
        note.Id = Id(1);
        note.Position = (static_cast<double>(m.At) + 0.5) / 192; // in the middle of its slot
        note.Origin = Origin::HitObject;
        note.Index = m.Object;
        lanes.Notes.push_back(note);
        lanes.Placements.push_back({m.At, Id(1), m.Channel, false});
    }
    return lanes;
}

// What pairing must give, worked out the plain way: the holds of each lane by start tick,
// from the last to the first; an end at or past the next kept start moves to the tick before
// it, and a hold left without length becomes a tap.
std::vector<Placement> Paired(const Lanes& lanes)
{
    std::vector<Placement> placements = lanes.Placements;
    std::map<std::size_t, std::vector<std::size_t>> notesOf;
    for (std::size_t place = 0; place < lanes.Notes.size(); ++place)
        notesOf[lanes.Notes[place].Index].push_back(place);
    std::map<std::uint8_t, std::vector<std::pair<std::size_t, std::size_t>>> holdsOf; // (start, end) by lane
    for (const auto& [object, places] : notesOf) {
        if (places.size() != 2)
            continue;
        const auto& hold = dynamic_cast<const Osu::OsuHold&>(*lanes.Beatmap.HitObjects[object]);
        const bool startsFirst = hold.EndTime > hold.Time;
        holdsOf[lanes.Notes[places[0]].Channel].push_back(
            startsFirst ? std::pair(places[0], places[1]) : std::pair(places[1], places[0]));
    }
    for (auto& [lane, holds] : holdsOf) {
        std::sort(holds.begin(), holds.end(), [&](const auto& a, const auto& b) {
            return std::tuple(placements[a.first].At, a.first) < std::tuple(placements[b.first].At, b.first);
        });
        Tick nextStart = std::numeric_limits<Tick>::max();
        for (auto hold = holds.rbegin(); hold != holds.rend(); ++hold) {
            Placement& start = placements[hold->first];
            Placement& end = placements[hold->second];
            end.At = std::min(end.At, nextStart - 1);
            if (end.At > start.At) {
                nextStart = start.At;
            } else {
                start.Channel = static_cast<std::uint8_t>(start.Channel - 40);
                end.Dropped = true;
            }
        }
    }
    return placements;
}

TEST(PairLongNotes, EveryHoldStaysAPairOrBecomesATap)
{
    const Variant variants[] = {
        {"holds that end after they start", 0, false, false},
        {"some holds end before they start", 20, false, false},
        {"taps between the notes of holds on their lane", 0, true, false},
        {"ticks out of list order", 0, false, true},
    };
    for (const Variant& variant : variants)
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << variant.Name << ", seed " << seed);
            const Lanes lanes = RandomLanes(seed, variant);
            Tapscribe::_Detail::PlacedNotes placed =
                Tapscribe::_Detail::PlaceNotes(lanes.Notes, 192);
            ASSERT_EQ(placed.Placements.size(), lanes.Placements.size());
            for (std::size_t i = 0; i < placed.Placements.size(); ++i)
                ASSERT_EQ(placed.Placements[i].At, lanes.Placements[i].At) << "placed note " << i;
            Tapscribe::_Detail::PairLongNotes(lanes.Beatmap, lanes.Notes, placed);
            const std::vector<Placement> expected = Paired(lanes);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(placed.Placements[i].At, expected[i].At) << "note " << i;
                ASSERT_EQ(placed.Placements[i].Channel, expected[i].Channel) << "note " << i;
                ASSERT_EQ(placed.Placements[i].Dropped, expected[i].Dropped) << "note " << i;
            }
        }
}

// Where ticks fall along the list (positions run backwards after a negative beat length), the
// holds of a lane pair in tick order, not list order: B, listed after A, starts first and ends
// before A starts, so both stay holds.
TEST(PairLongNotes, HoldsPairInTickOrderWhereTicksFall)
{
    Lanes lanes;
    lanes.Beatmap.HitObjects = {Hold(0, 500, 600), Hold(0, 400, 450)};
    const std::pair<std::size_t, Tick> moments[] = {{0, 50}, {0, 60}, {1, 40}, {1, 45}};
    for (const auto& [object, at] : moments) {
        Note note;
        note.Channel = 51;
        note.Id = Id(1);
        note.Position = (static_cast<double>(at) + 0.5) / 192;
        note.Origin = Origin::HitObject;
        note.Index = object;
        lanes.Notes.push_back(note);
        lanes.Placements.push_back({at, Id(1), 51, false});
    }
    Tapscribe::_Detail::PlacedNotes placed = Tapscribe::_Detail::PlaceNotes(lanes.Notes, 192);
    Tapscribe::_Detail::PairLongNotes(lanes.Beatmap, lanes.Notes, placed);
    std::vector<Tick> ticks;
    std::vector<std::uint8_t> channels;
    for (const Placement& placement : placed.Placements) {
        ticks.push_back(placement.At);
        channels.push_back(placement.Channel);
        EXPECT_FALSE(placement.Dropped);
    }
    EXPECT_EQ(ticks, (std::vector<Tick>{50, 60, 40, 45}));
    EXPECT_EQ(channels, (std::vector<std::uint8_t>{51, 51, 51, 51}));
}

} // namespace
