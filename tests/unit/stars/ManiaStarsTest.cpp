#include "osu/OsuBeatmap.h"
#include "osu/ReadBeatmap.h"
#include "stars/ManiaNotes.h"
#include "stars/ManiaStars.h"
#include "unit/CorpusBeatmaps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Tolerance = 1e-9;

Osu::OsuBeatmap Read(std::istream& text)
{
    Osu::OsuBeatmap beatmap;
    Osu::ReadBeatmap(text, beatmap);
    return beatmap;
}

// A mania map of the given keys and hit-object lines.
Osu::OsuBeatmap Map(const std::string& circleSize, const std::vector<std::string>& hitObjects)
{
    std::string text = "osu file format v14\n[General]\nMode: 3\n[Difficulty]\nCircleSize:" + circleSize + "\n[HitObjects]\n";
    for (const std::string& line : hitObjects)
        text += line + '\n';
    std::istringstream stream(text);
    return Read(stream);
}

// Notes at 0 (c0), a hold 100-600 (c1), a chord at 300 (c0, c3), a hold 500-640 (c2) and a
// note at 900 (c1): holds over notes, a release 40 ms before another's, and a chord.
const std::vector<std::string> Example = {
    "64,192,0,1,0,0:0:0:0:",
    "192,192,100,128,0,600:0:0:0:0:",
    "64,192,300,1,0,0:0:0:0:",
    "448,192,300,1,0,0:0:0:0:",
    "320,192,500,128,0,640:0:0:0:0:",
    "192,192,900,1,0,0:0:0:0:",
};

TEST(ManiaStars, FollowsTheGameOnSmallMaps)
{
    struct Case {
        const char* Name;
        std::vector<std::string> HitObjects;
        double Stars;
    };
    const Case cases[] = {
        {"no notes", {}, 0.0},
        {"one note, which only starts the strain", {"64,192,1000,1,0,0:0:0:0:"}, 0.0},
        // d1 at 1000: I = 2, V = 0.3 + 1, one section: 0.018 * 3.3.
        {"two notes a second apart", {"64,192,0,1,0,0:0:0:0:", "64,192,1000,1,0,0:0:0:0:"}, 0.018 * (2.0 + (0.3 + 1.0))},
        {"holds, overlaps and a chord", Example, 0.3271926336425675},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Stars::ManiaStarRating(Map("4", c.HitObjects)), c.Stars, Tolerance) << c.Name;
}

// The game's unstable sort swaps the chord at 300: column 3 before column 0.
TEST(ManiaStars, OrdersAChordAsTheGameDoes)
{
    std::vector<std::int32_t> columns;
    std::vector<double> ends;
    for (const Stars::ManiaNote& note : Stars::ManiaNotes(Map("4", Example))) {
        columns.push_back(note.Column);
        ends.push_back(note.End);
    }
    EXPECT_EQ(columns, (std::vector<std::int32_t>{0, 1, 3, 0, 2, 1}));
    EXPECT_EQ(ends, (std::vector<double>{0, 600, 300, 300, 640, 900}));
}

TEST(ManiaStars, PlaysCircleSizeAsTheGameDoes)
{
    struct Case {
        const char* CircleSize;
        std::int32_t Columns;
    };
    const Case cases[] = {
        {"4", 4}, {"4.5", 4}, {"5.5", 6}, {"0", 1}, {"-3", 1}, {"7", 7}, {"11", 10}, {"13", 12}, {"18", 18}, {"40", 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stars::ManiaColumns(Map(c.CircleSize, {})), c.Columns) << c.CircleSize;
}

// The game's own test map and a second calculator's test map, read where the shared corpus
// stands beside the project.
TEST(ManiaStars, MatchesTheFiguresOfPublicMaps)
{
    struct Case {
        const char* File;
        double Stars;
    };
    const Case cases[] = {
        {"4k_diffcalc_small.osu", 2.3493769750220914},
        {"4k_1638954_crlf_ks.osu", 3.358304846842773},
    };
    if (!TestSupport::HaveCorpus())
        GTEST_SKIP() << "no corpus at " << TestSupport::CorpusDir();
    for (const Case& c : cases)
        EXPECT_NEAR(Stars::ManiaStarRating(TestSupport::ReadCorpusBeatmap(c.File)), c.Stars, Tolerance) << c.File;
}

} // namespace
