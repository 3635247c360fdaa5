#pragma once

#include "converter/ChartFormat.h"
#include "converter/ConversionOptions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Songs {

struct MapOutcome {
    enum class Kind { Chart, OtherMode, Failed };
    Kind Result = Kind::Failed;
    std::string Text;               // the chart's text, or the one error line
    std::vector<std::string> Files; // the files the chart uses, by the names they need beside it
    std::map<std::string, std::string> Sources; // the beatmap's name of a file named otherwise
    std::string_view Extension;     // of the chart's file
};

// How much later than osu! the player sounds an audio file the beatmap names, in ms.
using AudioLag = std::function<double(const std::string& audioFilename)>;

// Gives a file name the beatmap uses the song's one spelling of it, in place.
using FileSpelling = std::function<void(std::string& name)>;

// The preview clip a chart names for its beatmap's audio file and preview time (ms); empty
// for none.
using PreviewNaming = std::function<std::string(const std::string& audioFilename, std::int32_t previewTime)>;

// One beatmap's text into a chart, as a single run writes it for a player that sounds its
// audio lagOf later, every file name it uses spelled by spell first when given, naming the
// preview clip preview gives when given; a beatmap of another mode than mania is only
// recognised. The text is let go once read.
MapOutcome ConvertMap(std::string beatmapText, ChartFormat format, const ConversionOptions& options,
                      const AudioLag& lagOf, const FileSpelling& spell = {}, const PreviewNaming& preview = {});

} // namespace Tapscribe::Songs
