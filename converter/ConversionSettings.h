#pragma once

#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"
#include "converter/TscConverterSettings.h"

#include <cstdint>

namespace Tapscribe {

// The settings of one beatmap's chart: the option values, and the key map and lanes of its key
// count in the format. Tests each value in a fixed order; raises TscException on the first bad
// one. A bmson chart also takes the lanes of its key map, or the layout of the key count; a
// .bms for players the layout of the key count where no key map is named. specialStyle: the
// beatmap's N+1 style, whose first column is the scratch.
TscConverterSettings MakeSettings(const ConversionOptions& options, std::uint8_t keyCount,
                                  ChartFormat format = ChartFormat::Bms, bool specialStyle = false);

} // namespace Tapscribe
