#pragma once

#include "songs/FileSystem.h"
#include "songs/SongTask.h"

#include <vector>

namespace Tapscribe::Songs {

// Settles every song's folder before any song is written, for the whole run, so that no song
// writes into another's files or into an input, whatever the number of jobs. A song that copies
// files conflicts with any other song whose folder (the one it writes or the one it reads) is
// the same as its own or nests with it, letter case ignored as on Windows and macOS; so does a
// song that would copy into a song folder being read. The input is kept, and of two outputs the
// earlier task's: the other becomes a Conflict with its reason in Problem.
void SettleFolders(std::vector<SongTask>& tasks, FileSystem& files);

} // namespace Tapscribe::Songs
