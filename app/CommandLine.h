#pragma once

#include <boost/program_options.hpp>

namespace Tapscribe {

// Every option, for parsing; and the groups the help text shows.
extern boost::program_options::options_description AllOptions;
extern boost::program_options::options_description VisibleOptions;

void DefineOptions();

// Raises TscException carrying the option library's own message when the line does not parse.
boost::program_options::variables_map ParseCommandLine(int argc, const char* const argv[]);

} // namespace Tapscribe
