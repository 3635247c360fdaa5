#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tapscribe {

// Hears the size of a beatmap file before it is read, so that the program can prepare for a
// large one.
using BeatmapSizeHook = std::function<void(std::uintmax_t size)>;

// One run of the program on its arguments (its name first): one beatmap into a chart, its star
// rating, or songs into song folders. Prints as the program does and returns its exit status;
// every failure ends as the one error line. May be called any number of times in a process.
int RunProgram(const std::vector<std::string>& arguments, const BeatmapSizeHook& beforeBeatmap = {});

} // namespace Tapscribe
