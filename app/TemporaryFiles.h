#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Tapscribe::TemporaryFiles {

// The temporary files that output files are being written into, so that a run stopped by
// SIGINT or SIGTERM (Ctrl+C on Windows) removes them before it ends, rather than leaving hidden
// files of any size behind. Any thread may remember and forget files at once.

// A ticket for Forget; none when every place is taken, and the file is then only removed as
// usual. A path too long for a place is not remembered either.
std::optional<std::size_t> Remember(const std::string& path, int descriptor);
void Forget(std::size_t ticket);

// Closes and removes every file remembered: called from the handler of a signal, so it does
// nothing but system calls.
void RemoveAll() noexcept;

} // namespace Tapscribe::TemporaryFiles
