#pragma once

#include "app/CommandLine.h"
#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"
#include "songs/FileSystem.h"
#include "songs/SongRunner.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tapscribe {

// The choices of a song run.
struct SongModeOptions {
    ChartFormat Format = ChartFormat::Bmson;
    std::size_t Jobs = 1;
    std::optional<std::string> Output; // the folder that receives the songs; none: in place
    ConversionOptions Conversion;
    bool Previews = true;
};

// Whether the input names songs rather than one beatmap: an .osz archive (in any case) or a
// folder.
bool IsSongInput(const std::string& inputPath);

// The song run a command line asks for; raises TscException for a bad --format, then --jobs.
SongModeOptions SongModeOptionsOf(const CommandLine& line);

// Converts the songs of an archive or a folder through files, telling observer of the run's
// course; the command line and the page both run songs through here. Raises TscException when
// the input cannot be opened.
void ConvertSongs(const SongModeOptions& options, const std::string& inputPath, Songs::FileSystem& files,
                  Songs::RunObserver& observer);

// The command line's song mode: converts on this computer's files and prints what happened on
// standard error: warnings as each song is done, then the summary and the failures. Returns the
// exit status: 0 when no beatmap or song failed. beforeBeatmap hears the size of each beatmap
// file read from a folder, before it is read.
int RunSongMode(const CommandLine& line, const std::string& inputPath,
                const std::function<void(std::uintmax_t size)>& beforeBeatmap = {});

} // namespace Tapscribe
