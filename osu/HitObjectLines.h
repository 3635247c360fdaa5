#pragma once

#include "osu/HitObjectStore.h"
#include "osu/OsuBeatmap.h"
#include "osu/SampleTexts.h"

#include <string_view>
#include <vector>

namespace Osu::_Detail {

// Working storage of one read's hit-object lines, kept across lines so that cutting them does
// not allocate, the table through which objects naming one sample share its text, and the
// store that holds the objects.
struct HitObjectScratch {
    std::vector<std::string_view> Fields;
    std::vector<std::string_view> ExtraPieces;
    std::vector<std::string_view> CurvePieces;
    std::vector<std::string_view> Coordinates;
    std::vector<std::string_view> EdgeSounds;
    SampleTexts Samples;
    std::shared_ptr<HitObjectStore> Objects = std::make_shared<HitObjectStore>();
};

// Reads one line of [HitObjects] into beatmap. Raises OsuException on a line it rejects.
void ReadHitObjectLine(std::string_view line, OsuBeatmap& beatmap, HitObjectScratch& scratch);

} // namespace Osu::_Detail
