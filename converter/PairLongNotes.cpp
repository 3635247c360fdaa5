#include "converter/ChartPlacement.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace Tapscribe::_Detail {

namespace {

using Note = TscConverter::_Note;

constexpr std::uint8_t LongNoteShift = 40; // long-note channel 51 belongs to key channel 11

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

// Both notes of each hold. They share the hold's index; of the two, the first in the list is
// the start unless the hold ends no later than it starts (its end note was made first).
std::vector<Hold> FindHolds(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes)
{
    std::vector<std::pair<std::uint64_t, std::size_t>> ends; // (hit object, place in the list)
    for (std::size_t place = 0; place < notes.size(); ++place)
        if (HoldOf(beatmap, notes[place]))
            ends.emplace_back(notes[place].Index, place);
    std::sort(ends.begin(), ends.end());
    std::vector<Hold> holds;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        if (ends[i].first != ends[i + 1].first)
            continue;
        const Osu::OsuHold& hold = *HoldOf(beatmap, notes[ends[i].second]);
        const std::size_t first = ends[i].second;
        const std::size_t second = ends[i + 1].second;
        holds.push_back(hold.EndTime > hold.Time ? Hold{first, second, notes[first].Channel}
                                                 : Hold{second, first, notes[first].Channel});
        ++i;
    }
    return holds;
}

} // namespace

void PairLongNotes(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& notes, std::vector<Placement>& placements)
{
    std::vector<Hold> holds = FindHolds(beatmap, notes);
    // By channel, then from the last hold to the first, so that each hold knows where the next
    // hold of its channel that stays a long note starts.
    const auto key = [&](const Hold& hold) { return std::make_tuple(hold.Channel, placements[hold.Start].At, hold.Start); };
    std::sort(holds.begin(), holds.end(), [&](const Hold& a, const Hold& b) { return key(a) < key(b); });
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
