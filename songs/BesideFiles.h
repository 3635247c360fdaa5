#pragma once

#include "audio/ByteSource.h"
#include "songs/FileSystem.h"
#include "songs/SongAudio.h"
#include "songs/SongPlan.h"
#include "songs/SongSources.h"

#include <memory>
#include <string>
#include <vector>

namespace Tapscribe::Songs {

// The files one beatmap names beside it, read as a song's own in place: one beatmap's run is a
// song of one map, whose audio the song code weighs and opens as it does for any song.
class BesideFiles {
public:
    // folder: where the beatmap lies ("" for the current folder).
    BesideFiles(FileSystem& files, const std::string& folder, const std::vector<std::string>& names);
    BesideFiles(const BesideFiles&) = delete;
    BesideFiles& operator=(const BesideFiles&) = delete;

    // As SongAudio::LagOf, for the file as it lies.
    double LagOf(const std::string& audioFilename) { return _Audio.LagOf(audioFilename); }
    // The named file's bytes for a decoder; none when it is not there.
    std::unique_ptr<Audio::ByteSource> Open(const std::string& name);

private:
    FolderSource _Source;
    EntryIndex _Index;
    SongAudio _Audio;
};

} // namespace Tapscribe::Songs
