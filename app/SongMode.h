#pragma once

#include <boost/program_options.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace Tapscribe {

// Whether the input names songs rather than one beatmap: an .osz archive (in any case) or a
// folder.
bool IsSongInput(const std::string& inputPath);

// Converts the songs of an archive or a folder, as the options say, and prints what happened
// on standard error: warnings as each song is done, then the summary and the failures.
// Returns the exit status: 0 when no beatmap or song failed.
// beforeBeatmap hears the size of each beatmap file read from a folder, before it is read.
int RunSongMode(const boost::program_options::variables_map& options, const std::string& inputPath,
                const std::function<void(std::uintmax_t size)>& beforeBeatmap = {});

} // namespace Tapscribe
