#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Tapscribe::TemporaryFiles {

// The temporary files that output files are being written into, so that a run stopped by
// SIGINT or SIGTERM (Ctrl+C on Windows) removes them before it ends, rather than leaving hidden
// files of any size behind. Any thread may remember and forget files at once.

// Held while a temporary file is made and until it is remembered, so that a signal that comes
// meanwhile (on another thread) waits for the file before removing them all. Once a signal
// has come, making one waits for the end of the process instead.
class Making {
public:
    Making();
    ~Making();
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;
};

// A ticket for Forget; none when every place is taken, and the file is then only removed as
// usual. A path too long for a place is not remembered either.
std::optional<std::size_t> Remember(const std::string& path, int descriptor);
// Once the file is gone or has its final name.
void Forget(std::size_t ticket);

// Closes and removes every file remembered: called from the handler of a signal, so it does
// nothing but system calls and atomic operations. Runs once: a second signal's call (on
// another thread) waits until the first has removed them, so that it cannot end the process
// halfway.
void RemoveAll() noexcept;

} // namespace Tapscribe::TemporaryFiles
