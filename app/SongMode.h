#pragma once

#include "app/CommandLine.h"
#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"
#include "songs/FileSystem.h"
#include "songs/SongRequest.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tapscribe {

// The song run a command line asks for on the input; raises TscException for a bad --format,
// then --jobs.
Songs::SongRequest SongRequestOf(const CommandLine& line, const std::string& inputPath);

// The command line's song mode: converts on this computer's files and prints what happened on
// standard error: warnings as each song is done, then the summary and the failures. Returns the
// exit status: 0 when no beatmap or song failed. beforeBeatmap hears the size of each beatmap
// file read from a folder, before it is read.
int RunSongMode(const CommandLine& line, const std::string& inputPath,
                const std::function<void(std::uintmax_t size)>& beforeBeatmap = {});

} // namespace Tapscribe
