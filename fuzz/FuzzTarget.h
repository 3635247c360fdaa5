#pragma once

#include <cstddef>
#include <cstdint>

// The entry point every fuzz target defines; libFuzzer calls it, and so does the replay main.
// A finding ends the process (an escaping exception, a sanitizer report or FuzzFinding).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace TapscribeFuzz {

// Reports what went wrong on standard error and aborts, which both libFuzzer and the
// replay main count as a finding.
[[noreturn]] void FuzzFinding(const char* what);

} // namespace TapscribeFuzz
