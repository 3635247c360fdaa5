#pragma once

#include "converter/ConversionOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace Tapscribe {

// A command line, parsed once into plain values: whatever reads them (one beatmap's run, the
// song mode on any number of threads) takes them as they are, with no option library between.
struct CommandLine {
    bool Help = false;
    bool Version = false;
    std::optional<std::string> InputFile;
    std::optional<std::string> OutputFile;
    ConversionOptions Conversion;
    std::optional<std::string> Format; // as given; song mode writes bmson without it
    std::optional<int> Jobs;
    bool Stars = false;
    bool SyncAudio = false;
    bool NoPreview = false;
    bool Preview = false;
};

// arguments: the program's name first, then its arguments. Raises TscException carrying the
// option library's own message when the line does not parse.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The help text, without its last line end.
std::string HelpText();

} // namespace Tapscribe
