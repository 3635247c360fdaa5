#pragma once

#include "osu/OsuBeatmap.h"

#include <map>
#include <string>
#include <unordered_map>

namespace Tapscribe::Songs {

// The one spelling of each file of a copied song: a file is copied once, under the name the
// first beatmap to use it spells it with, and every chart names that copy, however its own
// beatmap spells the file.
class FileSpellings {
public:
    // Gives every file name a chart takes from the model (the audio, the events' files, the hit
    // objects' samples) the song's spelling, in place.
    void Spell(Osu::OsuBeatmap& beatmap);

private:
    void _Spell(std::string& name);

    std::map<std::string, std::string> _ByFoldedName; // the spelling of each file
    std::unordered_map<std::string, std::string> _Known; // each name met, as spelled
};

} // namespace Tapscribe::Songs
