#pragma once

#include "songs/SongTask.h"

namespace Tapscribe::Songs {

// Converts one song: every mania beatmap into a chart, and the files the charts use copied
// beside them. Never raises: what fails is in the report.
SongReport RunSong(const SongTask& task, const SongEnvironment& environment, SongProgress& progress);

} // namespace Tapscribe::Songs
