#pragma once

#include "converter/ChartFormat.h"
#include "converter/TscConverterSettings.h"

#include <boost/program_options.hpp>

#include <cstdint>

namespace Tapscribe {

// Fills the settings from the option values and a key-map preset for the beatmap's key
// count, testing each value in a fixed order; raises TscException on the first bad one.
// A bmson chart also takes the lanes of its key map, or the layout of the key count.
TscConverterSettings MakeSettings(const boost::program_options::variables_map& options, std::uint8_t keyCount,
                                  ChartFormat format = ChartFormat::Bms);

} // namespace Tapscribe
