/*
 * Turns the note list into grid placements in one pass, in list order, so a place indexes both
 * lists alike. Each tick is first raised to the latest tempo change; the pass then records tempo
 * places, hold pairs and whether a tick ever drops.
 */
#include "converter/Channels.h"
#include "converter/ChartPlacement.h"

#include <array>
#include <limits>

namespace Tapscribe::_Detail {

namespace {

// The last note of each channel whose hit object has shown one note so far.
class OpenNotes {
public:
    OpenNotes() { _Open.fill({None, 0}); }

    // The pair this note closes, if the channel's open note is of the same hit object.
    void See(const TscConverter::_Note& note, std::size_t place, std::vector<HoldNotes>& pairs)
    {
        Open& open = _Open[note.Channel];
        if (open.Object == note.Index) {
            pairs.push_back({open.Place, place, note.Channel, static_cast<std::size_t>(note.Index)});
            open.Object = None;
        } else {
            // A different object takes the channel over, and the note open until then stays
            // unpaired.
            open = {note.Index, place};
        }
    }

private:
    static constexpr std::uint64_t None = std::numeric_limits<std::uint64_t>::max();

    struct Open {
        std::uint64_t Object;
        std::size_t Place;
    };

    // One entry for each 8-bit channel value, so indexing needs no range check.
    std::array<Open, 256> _Open;
};

} // namespace

PlacedNotes PlaceNotes(const std::vector<TscConverter::_Note>& notes, std::uint8_t gridSize, std::size_t hitObjects)
{
    PlacedNotes placed;
    placed.Placements.reserve(notes.size());
    TempoChangeFloor floor;
    OpenNotes open;
    for (std::size_t place = 0; place < notes.size(); ++place) {
        const TscConverter::_Note& note = notes[place];
        const Tick at = floor.Raise(TickOf(note.Position, gridSize));
        if (!placed.Placements.empty() && at < placed.Placements.back().At)
            placed.TicksInOrder = false;
        if (note.Channel == BpmChannel) {
            // The change's own tick was raised first, so the floor never moves back.
            floor.MoveTo(at);
            placed.Tempos.push_back(place);
        }
        // An index below hitObjects can never equal None, which would otherwise match an idle
        // channel.
        if (note.Origin == TscConverter::_NoteOrigin::HitObject && note.Index < hitObjects) {
            ++placed.HitObjectNotes;
            open.See(note, place, placed.Pairs);
        }
        placed.Placements.push_back({at, note.Id, note.Channel, false});
    }
    return placed;
}

} // namespace Tapscribe::_Detail
