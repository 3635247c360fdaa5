#pragma once

#include "osu/OsuBeatmap.h"
#include "osu/ReadBeatmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace TestSupport {

// Public beatmaps beside the project, for tests that hold figures of real maps. A clone without
// them skips those tests: `if (!HaveCorpus()) GTEST_SKIP() << CorpusDir();`.
inline std::filesystem::path CorpusDir()
{
    return TAPSCRIBE_CORPUS_DIR;
}

inline bool HaveCorpus()
{
    return std::filesystem::is_directory(CorpusDir());
}

// The corpus beatmap named file, as the reader reads it; a failure when it cannot be opened.
inline Osu::OsuBeatmap ReadCorpusBeatmap(const char* file)
{
    Osu::OsuBeatmap beatmap;
    std::ifstream input(CorpusDir() / file, std::ios::binary);
    if (!input.is_open()) {
        ADD_FAILURE() << "cannot open " << file;
        return beatmap;
    }
    Osu::ReadBeatmap(input, beatmap);
    return beatmap;
}

} // namespace TestSupport
