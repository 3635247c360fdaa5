/*
 * Puts notes on the chart grid in one pass, keeping those after a tempo change from landing before
 * its slot.
 */
#include "converter/bms/PlaceNotes.h"

#include "converter/Channels.h"

namespace Tapscribe::_Detail {

PlacedNotes PlaceNotes(const std::vector<TscConverter::_Note>& notes, std::uint8_t gridSize)
{
    PlacedNotes placed;
    placed.Placements.reserve(notes.size());
    TempoChangeFloor floor;
    for (std::size_t place = 0; place < notes.size(); ++place) {
        const TscConverter::_Note& note = notes[place];
        const Tick at = floor.Raise(TickOf(note.Position, gridSize));
        if (note.Channel == BpmChannel) {
            floor.MoveTo(at);
            placed.Tempos.push_back(place);
        }
        // Pushed even for tempo changes, so a note and its placement share one index, which later
        // steps rely on.
        placed.Placements.push_back({at, note.Id, note.Channel, false});
    }
    return placed;
}

} // namespace Tapscribe::_Detail
