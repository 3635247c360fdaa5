#pragma once

#include <cstdio>
#include <string>

namespace TapscribeFuzz {

// Whatever is printed through the standard C streams while this lives: a library that prints
// there speaks over our own lines. stdout and stderr point at memory meanwhile. Sanitizers and
// libFuzzer write to the descriptors or to their own copy of stderr, so their reports still
// reach the terminal; a finding is told once they are back. POSIX systems only (Windows' C
// library has no memory streams).
class LibraryOutput {
public:
    LibraryOutput();
    ~LibraryOutput();
    LibraryOutput(const LibraryOutput&) = delete;
    LibraryOutput& operator=(const LibraryOutput&) = delete;

    // The streams back as they were, and what was printed on them; called again, nothing.
    std::string Restore();

private:
    FILE* _Out = nullptr;
    FILE* _Error = nullptr;
    FILE* _Memory = nullptr;
    char* _Printed = nullptr;
    std::size_t _Size = 0;
};

} // namespace TapscribeFuzz
