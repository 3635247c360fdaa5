#include "converter/AsHold.h"
#include "converter/Channels.h"
#include "converter/bms/PairLongNotes.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Tapscribe::_Detail {

namespace {

// Both notes of a hold, by their places in the note list.
struct HoldNotes {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::uint8_t Channel = 0; // its long-note channel
    std::size_t Object = 0;   // its place in the beatmap's hit objects
};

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

} // namespace

void PairLongNotes(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes, PlacedNotes& placed)
{
    KeepPairs(ByChannelAndStart(FindHolds(beatmap, notes), placed.Placements), placed.Placements);
}

} // namespace Tapscribe::_Detail
