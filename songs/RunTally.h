#pragma once

#include "songs/SongTask.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tapscribe::Songs {

// What a song run comes to, as its reports arrive, and the lines that tell it: the same for
// the command line, which prints them, and the page, which shows them.
class RunTally {
public:
    // Counts the song's report, keeps its failures for the end and gives its warning lines,
    // "tapscribe: [Warning] ..." each, ready to print.
    std::vector<std::string> Add(const SongTask& task, const SongReport& report);

    // "N songs: N charts written, ...", with "N files left unchanged" before the warnings when a
    // re-run found some, without the program's name before it.
    std::string Summary() const;
    // "tapscribe: [Error] ..." for each failure, in the order of the reports.
    std::vector<std::string> FailureLines() const;
    bool Failed() const { return !_Failures.empty(); }

private:
    std::size_t _Songs = 0;
    std::size_t _Charts = 0;
    std::size_t _OtherModes = 0;
    std::size_t _Copied = 0;
    std::size_t _Previews = 0;
    std::size_t _Unchanged = 0;
    std::size_t _Warnings = 0;
    std::vector<std::string> _Failures;
};

} // namespace Tapscribe::Songs
