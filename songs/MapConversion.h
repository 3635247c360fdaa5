#pragma once

#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"

#include <string>
#include <vector>

namespace Tapscribe::Songs {

struct MapOutcome {
    enum class Kind { Chart, OtherMode, Failed };
    Kind Result = Kind::Failed;
    std::string Text;               // the chart's text, or the one error line
    std::vector<std::string> Files; // the files the chart uses, as it names them
};

// One beatmap's text into a chart, exactly as a single run writes it; a beatmap of another
// mode than mania is only recognised. The text is let go once read.
MapOutcome ConvertMap(std::string beatmapText, ChartFormat format, const ConversionOptions& options);

} // namespace Tapscribe::Songs
