#include "converter/Channels.h"
#include "converter/ChartPlacement.h"

namespace Tapscribe::_Detail {

std::vector<Placement> PlaceNotes(const std::vector<TscConverter::_Note>& notes, std::uint8_t gridSize)
{
    std::vector<Placement> placements;
    placements.reserve(notes.size());
    TempoChangeFloor floor;
    for (const TscConverter::_Note& note : notes) {
        const Tick at = floor.Raise(TickOf(note.Position, gridSize));
        if (note.Channel == BpmChannel)
            floor.MoveTo(at);
        placements.push_back({at, note.Id, note.Channel, false});
    }
    return placements;
}

} // namespace Tapscribe::_Detail
