#pragma once

#include "stars/ManiaNotes.h"

#include <span>

namespace Stars {

// Sorts notes by start rounded to whole milliseconds exactly as the game's runtime does
// (an introspective sort that is not stable), so that a chord's notes come out in the
// game's order, which the rating depends on.
void GameSort(std::span<ManiaNote> notes);

// The same sort taking every step the runtime takes. GameSort gives its order, faster on
// notes already in order.
void GameSortEveryStep(std::span<ManiaNote> notes);

} // namespace Stars
