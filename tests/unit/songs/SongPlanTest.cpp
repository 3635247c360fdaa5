#include "songs/SongPlan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Tapscribe::Songs;

namespace {

std::vector<SongEntry> Entries(const std::vector<std::string>& names)
{
    std::vector<SongEntry> entries;
    for (const std::string& name : names)
        entries.push_back({name, 1});
    return entries;
}

TEST(SongPlanTest, IndexFindsMapsAndRefusesWhatCannotBeWritten)
{
    const auto entries = Entries({"b [Hard].osu", "Audio.mp3", "../evil.wav", "SB/", "sb/Hit.wav", "AUDIO.MP3",
                                  "a [Easy].OSU", "C:\\boot.ini", "notes.txt", "notes.txt"});
    const EntryIndex index = IndexEntries(entries);

    EXPECT_EQ(index.Maps, (std::vector<std::size_t>{6, 0})); // by name
    EXPECT_EQ(index.ByFoldedName.at("audio.mp3"), 1u);        // the first of names differing in case
    EXPECT_EQ(index.ByFoldedName.at("sb/hit.wav"), 4u);
    EXPECT_EQ(index.ByFoldedName.size(), 5u);
    EXPECT_EQ(index.Warnings, (std::vector<SongWarning>{
                                  {"", "refused member ../evil.wav: not a safe file name"},
                                  {"", "members Audio.mp3 and AUDIO.MP3 differ only in case; Audio.mp3 is used"},
                                  {"", "refused member C:\\boot.ini: not a safe file name"},
                                  {"", "member notes.txt appears more than once; the first is used"},
                              }));
}

TEST(SongPlanTest, SongWithoutBeatmapsHasNoMaps)
{
    EXPECT_TRUE(IndexEntries(Entries({"audio.mp3", "bg.jpg", "song.osb", "maps/"})).Maps.empty());
}

TEST(SongPlanTest, FilesAreFoundAsOsuFindsThemAndWrittenAsChartsNameThem)
{
    const EntryIndex index =
        IndexEntries(Entries({"a.osu", "b.osu", "Audio.mp3", "SB/Hit.wav", "bg.JPG", "unused.wav"}));
    const std::vector<ChartFiles> charts = {
        {"a.osu", {"audio.mp3", "sb\\hit.wav", "", "bg.jpg", "bg.jpg", "missing.wav", "../../x.mp3"}, {}},
        {"b.osu", {"Audio.mp3", "sb/hit.wav", "missing.wav"}, {}},
    };

    const FilePlan copied = PlanFiles(index, charts, true);
    EXPECT_EQ(copied.Copies, (std::vector<PlannedCopy>{
                                 {2, "audio.mp3"},
                                 {3, "sb/hit.wav"},
                                 {4, "bg.jpg"},
                                 {2, "Audio.mp3"}, // another chart's name for it: both players find it
                             }));
    // What several maps say of one file is said once, for the song.
    const std::vector<SongWarning> missing = {
        {"", "missing file missing.wav, used by 2 maps"},
        {"a.osu", "refused file name ../../x.mp3: not a safe file name"},
    };
    EXPECT_EQ(copied.Warnings, missing);

    // In place nothing is copied; a file found only under another case is named.
    const FilePlan inPlace = PlanFiles(index, charts, false);
    EXPECT_TRUE(inPlace.Copies.empty());
    EXPECT_EQ(inPlace.Warnings, (std::vector<SongWarning>{
                                    {"a.osu", "file audio.mp3 exists only as Audio.mp3"},
                                    {"a.osu", "file sb\\hit.wav exists only as SB/Hit.wav"},
                                    {"a.osu", "file bg.jpg exists only as bg.JPG"},
                                    {"", "missing file missing.wav, used by 2 maps"},
                                    {"a.osu", "refused file name ../../x.mp3: not a safe file name"},
                                    {"b.osu", "file sb/hit.wav exists only as SB/Hit.wav"},
                                }));
}

// A chart for players names a file whose name it cannot write by another: that file is copied
// under the chart's name for it, in place too, and found, refused or missed by the song's name.
TEST(SongPlanTest, FilesNamedOtherwiseAreCopiedUnderTheChartsName)
{
    const EntryIndex index = IndexEntries(Entries({"a.osu", "SB/드럼.wav", "노래.mp3"}));
    const std::vector<ChartFiles> charts = {
        {"a.osu",
         {"file-1.wav", "file-1.wav", "file-2.mp3", "file-3.wav", "file-4.wav"},
         {{"file-1.wav", "sb\\드럼.wav"}, {"file-2.mp3", "노래.mp3"}, {"file-3.wav", "없음.wav"}, {"file-4.wav", "../x.wav"}}},
    };
    const std::vector<PlannedCopy> copies = {{1, "file-1.wav"}, {2, "file-2.mp3"}};
    const std::vector<SongWarning> warnings = {
        {"a.osu", "missing file 없음.wav"},
        {"a.osu", "refused file name ../x.wav: not a safe file name"},
    };
    for (const bool copy : {true, false}) {
        const FilePlan plan = PlanFiles(index, charts, copy);
        EXPECT_EQ(plan.Copies, copies) << copy;
        EXPECT_EQ(plan.Warnings, warnings) << copy;
    }
}

// The names a chart or preview may not take: every file a chart plays, by the song's name and
// by its name beside the chart, in any case; a missing or unsafe one takes none.
TEST(SongPlanTest, NamesPlayedAreTheFilesFoundAndTheirNamesBesideTheCharts)
{
    const EntryIndex index = IndexEntries(Entries({"a.osu", "Audio.mp3", "SB/Hit.wav", "드럼.wav", "unused.wav"}));
    const std::vector<ChartFiles> charts = {
        {"a.osu", {"audio.MP3", "sb\\hit.wav", "missing.wav", "../x.wav", "file-1.wav", "file-2.wav"},
         {{"file-1.wav", "드럼.wav"}, {"file-2.wav", "gone.wav"}}},
    };
    EXPECT_EQ(NamesPlayed(index, charts),
              (std::set<std::string>{"audio.mp3", "sb/hit.wav", "드럼.wav", "file-1.wav"}));
}

} // namespace
