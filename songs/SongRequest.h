#pragma once

#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"
#include "songs/FileSystem.h"
#include "songs/SongRunner.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Tapscribe::Songs {

// What a front end asks of the song code, as plain data: the command line fills it from its
// options, the page from its form.
struct SongRequest {
    std::string Input;                 // an .osz archive or a folder
    std::optional<std::string> Output; // the folder that receives the songs; none: in place
    ChartFormat Format = ChartFormat::Bmson;
    std::size_t Jobs = 1;
    ConversionOptions Conversion; // a library is for players: its .bms charts are made for them
    bool Previews = true;
};

// Whether the input names songs rather than one beatmap: an .osz archive (in any case) or a
// folder.
bool IsSongInput(const std::string& input, FileSystem& files);

// The folder every file the request writes lies under: the output, or in place the input
// folder or the archive's.
std::string WriteRoot(const SongRequest& request, FileSystem& files);

// Converts the songs of the request through files, telling observer of the run's course.
// Raises SongException when the input cannot be opened.
void ConvertSongs(const SongRequest& request, FileSystem& files, RunObserver& observer);

} // namespace Tapscribe::Songs
