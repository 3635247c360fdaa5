#pragma once

#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"
#include "songs/FileSystem.h"
#include "songs/MapConversion.h"
#include "songs/SongPlan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tapscribe::Songs {

// One song to convert.
struct SongTask {
    enum class Kind {
        Folder,
        Archive,
        Conflict, // its folder would overlap another song's (songs/SongFolders.h): left alone, with
                  // a warning
        Refused,  // not converted, for the reason in Problem: a failure of its own
    };
    Kind Type = Kind::Folder;
    std::string Path;   // the song's folder or archive
    std::string Output; // the folder that receives its charts
    bool Copy = true;   // false: the charts go beside the beatmaps, and nothing is copied but a
                        // file a chart names otherwise
    std::size_t Maps = 0; // the beatmaps a folder is known to hold before it is read
    std::string Problem;  // why a conflicting or refused song is not converted

    bool operator==(const SongTask&) const = default;
};

struct SongFailure {
    std::string Map; // empty when the whole song failed
    std::string Message;

    bool operator==(const SongFailure&) const = default;
};

struct SongReport {
    std::size_t Charts = 0;
    std::size_t OtherModes = 0;
    std::size_t Copied = 0;
    std::size_t Previews = 0;  // preview clips made
    std::size_t Unchanged = 0; // charts, copies and previews already there as they would be written
    std::vector<SongWarning> Warnings;
    std::vector<SongFailure> Failures;
};

// What every song of a run shares; only read, from several threads at once when songs run in
// parallel.
struct SongEnvironment {
    FileSystem& Files;
    ChartFormat Format = ChartFormat::Bmson;
    ConversionOptions Options;
    bool Previews = true; // a preview clip of each audio file the charts play
};

// Told of each beatmap as a song finds and converts them.
class SongProgress {
public:
    virtual ~SongProgress() = default;
    virtual void MapsFound(std::size_t count) = 0;
    virtual void MapDone(bool failed) = 0;
};

} // namespace Tapscribe::Songs
