#pragma once

#include <cstddef>
#include <string>

namespace TapscribeBench {

// A 7-key osu!mania beatmap with the given number of hit objects, the same bytes on every
// machine for the same count: tempo changes, slider-velocity changes, holds, key sounds, a
// background, a video, sound samples and storyboard lines that the reader skips.
//
// Notes are packed at DenseNotesPerMeasure notes a measure (at least MinMeasures measures for
// small maps), so that about two million notes still fit the 999 measures of a chart (beyond
// about 2,040,000 they no longer do), and the wav list (song, KeySoundCount key sounds,
// SampleSoundCount samples) stays below 1295 names.
std::string GenerateBeatmap(std::size_t hitObjects);

constexpr std::size_t DenseNotesPerMeasure = 2048;
constexpr std::size_t MinMeasures = 32;
constexpr unsigned KeySoundCount = 1000;
constexpr unsigned SampleSoundCount = 200;

} // namespace TapscribeBench
