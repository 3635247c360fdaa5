#pragma once

#include "converter/bms/PlaceNotes.h"
#include "osu/OsuBeatmap.h"

#include <vector>

namespace Tapscribe::_Detail {

// A player pairs the notes of a long-note channel in time order, start with end. Keeps every
// hold a pair: an end in the slot where the next hold of the channel starts moves one slot
// earlier, and a hold whose start and end then share a slot becomes a plain note on its key
// channel.
void PairLongNotes(const Osu::OsuBeatmap& beatmap, const std::vector<TscConverter::_Note>& notes,
                   PlacedNotes& placed);

} // namespace Tapscribe::_Detail
