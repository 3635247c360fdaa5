#pragma once

#include "osu/OsuEvents.h"
#include "osu/OsuHitObjects.h"
#include "osu/OsuTimingPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Osu {

// The members bear the names of their .osu keys; a key the file lacks leaves its default.
class OsuBeatmap {
public:
    // [General]
    std::string AudioFilename;
    std::int32_t AudioLeadIn = 0;
    std::int32_t PreviewTime = -1; // as the game reads a beatmap without the key: no time set
    bool Countdown = false;
    std::string SampleSet;
    double StackLeniency = 0.0;
    std::uint8_t Mode = 0;
    bool LetterboxInBreaks = false;
    bool SpecialStyle = false;
    bool WidescreenStoryboard = false;
    // [Editor]
    std::vector<std::int32_t> Bookmarks;
    double DistanceSpacing = 0.0;
    std::uint32_t BeatDivisor = 0;
    std::uint32_t GridSize = 0;
    double TimelineZoom = 0.0;
    // [Metadata]
    std::string Title;
    std::string TitleUnicode;
    std::string Artist;
    std::string ArtistUnicode;
    std::string Creator;
    std::string Version;
    std::string Source;
    std::vector<std::string> Tags;
    std::uint32_t BeatmapID = 0;
    std::uint32_t BeatmapSetID = 0;
    // [Difficulty]
    double HPDrainRate = 0.0;
    double CircleSize = 0.0; // in mania mode the number of columns
    double OverallDifficulty = 0.0;
    bool HasOverallDifficulty = false; // the game plays a map without it at OD 5, not 0
    double ApproachRate = 0.0;
    double SliderMultiplier = 0.0;
    double SliderTickRate = 0.0;
    // [Events], [TimingPoints], [HitObjects], in file order
    std::vector<std::shared_ptr<OsuEvent>> Events;
    std::vector<OsuTimingPoint> TimingPoints;
    std::vector<std::shared_ptr<OsuHitObject>> HitObjects;
};

} // namespace Osu
