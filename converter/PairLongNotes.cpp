#include "converter/Channels.h"
#include "converter/ChartPlacement.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Tapscribe::_Detail {

namespace {

using Note = TscConverter::_Note;


struct Hold {
    std::size_t Start; // places in the note list
    std::size_t End;
    std::uint8_t Channel = 0; // its long-note channel
};

const Osu::OsuHold* HoldOf(const Osu::OsuBeatmap& beatmap, const Note& note)
{
    if (note.Origin != TscConverter::_NoteOrigin::HitObject || note.Index >= beatmap.HitObjects.size())
        return nullptr;
    return dynamic_cast<const Osu::OsuHold*>(beatmap.HitObjects[note.Index].get());
}

// Both notes of each hold: a hold is the one hit object with two notes, so the second note
// of an object pairs it with the first, in one pass and without asking every object its kind.
// Of the two, the first in the list is the start unless the hold ends no later than it starts
// (its end note was made first).
std::vector<Hold> FindHolds(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes)
{
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> firstNote(beatmap.HitObjects.size(), none); // place of each object's first note
    std::vector<Hold> holds;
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
        holds.push_back(hold->EndTime > hold->Time ? Hold{first, place, notes[first].Channel}
                                                   : Hold{place, first, notes[first].Channel});
    }
    return holds;
}

// Ordered by channel, then start tick, then start place. The holds of one channel come in
// nearly that order already (they do not overlap in a well-formed beatmap), so a counting pass
// by channel and a check per channel replace sorting them all.
std::vector<Hold> ByChannelAndStart(const std::vector<Hold>& holds, const std::vector<Placement>& placements)
{
    std::array<std::size_t, 257> first{};
    for (const Hold& hold : holds)
        ++first[hold.Channel + 1u];
    for (std::size_t channel = 1; channel < first.size(); ++channel)
        first[channel] += first[channel - 1];
    std::vector<Hold> ordered(holds.size());
    std::array<std::size_t, 256> next{};
    std::copy(first.begin(), first.end() - 1, next.begin());
    for (const Hold& hold : holds)
        ordered[next[hold.Channel]++] = hold;
    const auto earlier = [&](const Hold& a, const Hold& b) {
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

} // namespace

void PairLongNotes(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes, std::vector<Placement>& placements)
{
    std::vector<Hold> holds = ByChannelAndStart(FindHolds(beatmap, notes), placements);
    // From the last hold to the first, so that each hold knows where the next hold of its
    // channel that stays a long note starts.
    Tick nextStart = std::numeric_limits<Tick>::max();
    for (std::size_t i = holds.size(); i-- > 0;) {
        Placement& start = placements[holds[i].Start];
        Placement& end = placements[holds[i].End];
        if (i + 1 == holds.size() || holds[i + 1].Channel != holds[i].Channel)
            nextStart = std::numeric_limits<Tick>::max();
        if (end.At >= nextStart)
            end.At = nextStart - 1;
        if (end.At <= start.At) {
            start.Channel = static_cast<std::uint8_t>(start.Channel - LongNoteShift);
            end.Dropped = true;
            continue;
        }
        nextStart = start.At;
    }
}

} // namespace Tapscribe::_Detail
