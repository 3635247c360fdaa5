#include "converter/AsHold.h"
#include "converter/Channels.h"
#include "converter/ChartPlacement.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Tapscribe::_Detail {

namespace {

using Note = TscConverter::_Note;



const Osu::OsuHold* HoldOf(const Osu::OsuBeatmap& beatmap, const Note& note)
{
    if (note.Origin != TscConverter::_NoteOrigin::HitObject || note.Index >= beatmap.HitObjects.size())
        return nullptr;
    return AsHold(*beatmap.HitObjects[note.Index]);
}

// Both notes of each hold: a hold is the one hit object with two notes, so the second note
// of an object pairs it with the first, in one pass and without asking every object its kind.
// Of the two, the first in the list is the start unless the hold ends no later than it starts
// (its end note was made first).
std::vector<HoldNotes> FindHolds(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes)
{
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> firstNote(beatmap.HitObjects.size(), none); // place of each object's first note
    std::vector<HoldNotes> holds;
    for (std::size_t place = 0; place < notes.size(); ++place) {
        const Note& note = notes[place];
        if (note.Origin != TscConverter::_NoteOrigin::HitObject || note.Index >= firstNote.size())
            continue;
        std::size_t& first = firstNote[note.Index];
        if (first == none) {
            first = place;
            continue;
        }
        const Osu::OsuHold* hold = HoldOf(beatmap, note);
        if (!hold)
            continue;
        const auto object = static_cast<std::size_t>(note.Index);
        holds.push_back(hold->EndTime > hold->Time ? HoldNotes{first, place, notes[first].Channel, object}
                                                   : HoldNotes{place, first, notes[first].Channel, object});
    }
    return holds;
}

// Ordered by channel, then start tick, then start place. The holds of one channel come in
// nearly that order already (they do not overlap in a well-formed beatmap), so a counting pass
// by channel and a check per channel replace sorting them all.
std::vector<HoldNotes> ByChannelAndStart(const std::vector<HoldNotes>& holds, const std::vector<Placement>& placements)
{
    std::array<std::size_t, 257> first{};
    for (const HoldNotes& hold : holds)
        ++first[hold.Channel + 1u];
    for (std::size_t channel = 1; channel < first.size(); ++channel)
        first[channel] += first[channel - 1];
    std::vector<HoldNotes> ordered(holds.size());
    std::array<std::size_t, 256> next{};
    std::copy(first.begin(), first.end() - 1, next.begin());
    for (const HoldNotes& hold : holds)
        ordered[next[hold.Channel]++] = hold;
    const auto earlier = [&](const HoldNotes& a, const HoldNotes& b) {
        const Tick atA = placements[a.Start].At;
        const Tick atB = placements[b.Start].At;
        return atA != atB ? atA < atB : a.Start < b.Start;
    };
    for (std::size_t channel = 0; channel < 256; ++channel) {
        const auto begin = ordered.begin() + static_cast<std::ptrdiff_t>(first[channel]);
        const auto end = ordered.begin() + static_cast<std::ptrdiff_t>(first[channel + 1]);
        if (!std::is_sorted(begin, end, earlier))
            std::sort(begin, end, earlier);
    }
    return ordered;
}

// Keeps the holds of each channel pairs, from the last hold to the first, so that each hold
// knows where the next hold of its channel that stays a long note starts. The holds come by
// start tick, then start place, within each channel.
void KeepPairs(const std::vector<HoldNotes>& holds, std::vector<Placement>& placements)
{
    std::array<Tick, 256> nextStart;
    nextStart.fill(std::numeric_limits<Tick>::max());
    for (std::size_t i = holds.size(); i-- > 0;) {
        Placement& start = placements[holds[i].Start];
        Placement& end = placements[holds[i].End];
        Tick& next = nextStart[holds[i].Channel];
        if (end.At >= next)
            end.At = next - 1;
        if (end.At <= start.At) {
            start.Channel = static_cast<std::uint8_t>(start.Channel - LongNoteShift);
            end.Dropped = true;
            continue;
        }
        next = start.At;
    }
}

// Whether every hold ends after it starts, so that its first note is its start. The objects
// lie scattered in memory: each is fetched a few holds before its turn, so that the waits for
// memory overlap.
bool EveryHoldStartsFirst(const Osu::OsuBeatmap& beatmap, const std::vector<HoldNotes>& holds)
{
    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        if (i + ahead < holds.size())
            __builtin_prefetch(beatmap.HitObjects[holds[i + ahead].Object].get());
        const Osu::OsuHold* hold = AsHold(*beatmap.HitObjects[holds[i].Object]);
        if (!hold || hold->EndTime <= hold->Time)
            return false;
    }
    return true;
}

// The usual case, without a pass of its own: the placing pass paired the notes of one object
// on one channel. They are all the holds when they account for every note beyond the first of
// each object; each pair then has no other note of its channel inside it, so along a channel
// the pairs come in the order of their starts. With ticks in list order that is the order of
// start ticks.
bool PairsAreTheHolds(const Osu::OsuBeatmap& beatmap, const PlacedNotes& placed)
{
    const std::size_t objects = beatmap.HitObjects.size();
    return placed.TicksInOrder && placed.HitObjectNotes >= objects &&
           placed.HitObjectNotes - objects == placed.Pairs.size() && EveryHoldStartsFirst(beatmap, placed.Pairs);
}

} // namespace

void PairLongNotes(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes, PlacedNotes& placed)
{
    if (PairsAreTheHolds(beatmap, placed))
        KeepPairs(placed.Pairs, placed.Placements);
    else
        KeepPairs(ByChannelAndStart(FindHolds(beatmap, notes), placed.Placements), placed.Placements);
}

} // namespace Tapscribe::_Detail
