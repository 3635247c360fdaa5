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
// beside the beatmaps and an archive goes to a folder beside it. A folder below that cannot be
// read, and a song whose folder would take a name that is not safe to write, are refused
// songs; the folder itself must be readable.
std::vector<SongTask> FindSongs(FileSystem& files, const FolderRequest& request);

// The song task of an archive, whose song folder is its name without ".osz", in folder; refused
// when that name is not a safe name of one folder (SafeName: "...osz" would be "..").
SongTask ArchiveTask(const std::string& path, const std::string& name, const std::string& folder);

// Whether a name ends in ".osz", in any case.
bool IsArchiveName(const std::string& name);

} // namespace Tapscribe::Songs
