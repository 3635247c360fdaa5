#pragma once

#include "songs/FileSystem.h"
#include "songs/SongTask.h"

#include <string>
#include <vector>

namespace Tapscribe::Songs {

// A folder of songs to convert.
struct FolderRequest {
    std::string Folder; // as the user named it, without a trailing separator
    std::string Name;   // the folder's own name: its output folder's, when it is a song itself
    std::string Output; // empty: in place
};

// Every song under the folder, in a stable order: each folder that directly holds beatmaps,
// then, by name, the archives (.osz in any case) and folders within it. Links are not
// followed. A song keeps its path below the folder under Output; in place, the charts go
// beside the beatmaps and an archive goes to a folder beside it.
std::vector<SongTask> FindSongs(FileSystem& files, const FolderRequest& request);

// An archive's song folder: its name without ".osz".
std::string ArchiveStem(const std::string& name);

// Whether a name ends in ".osz", in any case.
bool IsArchiveName(const std::string& name);

} // namespace Tapscribe::Songs
