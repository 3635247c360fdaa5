#include "converter/Charts.h"
#include "converter/Difficulty.h"
#include "converter/PlayerChart.h"
#include "osu/ReadBeatmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tapscribe::ChartFormat;
namespace Detail = Tapscribe::_Detail;

Osu::OsuBeatmap Read(const std::string& text)
{
    std::istringstream input(text);
    Osu::OsuBeatmap beatmap;
    Osu::ReadBeatmap(input, beatmap);
    return beatmap;
}

// The header field of a chart's text, without its banner.
std::string HeaderOf(const std::string& text)
{
    // Without a #PLAYER line, start is npos and substr throws std::out_of_range, which fails the
    // test. The + 1 below keeps the newline that ends the last header line and leaves out the
    // blank line after it.
    const std::size_t start = text.find("#PLAYER");
    return text.substr(start, text.find("\n\n", start) + 1 - start);
}

// The ties show where the ranks lie: 37.5 is midway between 25 and 50, 62.5 between 50 and 75, and
// 87.5 between 75 and 100. Each tie goes to the higher rank, and values outside the range stay at
// rank 0 or 3.
TEST(PlayerValues, RankNearestTheJudgeOfTheWiderOfTwo)
{
    const struct {
        double JudgeRank;
        int Rank;
    } cases[] = {
        {0, 0}, {25, 0}, {37, 0}, {37.5, 1}, {38, 1}, {58, 1}, {62.5, 2}, {64, 2},
        {75, 2}, {87.5, 3}, {100, 3}, {129, 3}, {-5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int{Detail::NearestRank(c.JudgeRank)}, c.Rank) << c.JudgeRank;
}

// beatoraja turns #DEFEXRANK n into n × 75 / 100 in whole percents (70 for pop'n): the rank
// written must come back as the judge rank, and no smaller one would.
TEST(PlayerValues, DefExRankComesBackAsTheJudgeRank)
{
    for (const bool popn : {false, true}) {
        const std::int64_t normal = popn ? 70 : 75;
        for (int judgeRank = 1; judgeRank <= 300; ++judgeRank) {
            const std::int64_t written = Detail::DefExRank(judgeRank, popn);
            EXPECT_EQ(written * normal / 100, judgeRank) << judgeRank << (popn ? " pop'n" : "");
            EXPECT_LT((written - 1) * normal / 100, judgeRank) << judgeRank << (popn ? " pop'n" : "");
        }
    }
    EXPECT_EQ(Detail::DefExRank(83, false), 111); // OD 5 on 7 keys
    EXPECT_EQ(Detail::DefExRank(81, true), 116);  // OD 8 on 9 keys
}

// A class begins at its lower bound, so 2.0, 2.7, 4.0 and 5.3 already belong to the higher one.
// NaN must still give a valid class, the lowest.
TEST(PlayerValues, DifficultyByTheGamesClasses)
{
    const struct {
        double Stars;
        int Difficulty;
    } cases[] = {
        {0, 1}, {1.99, 1}, {2.0, 2}, {2.69, 2}, {2.7, 3}, {3.99, 3}, {4.0, 4}, {5.29, 4}, {5.3, 5}, {9.5, 5},
        {std::numeric_limits<double>::infinity(), 5}, {std::nan(""), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int{Detail::DifficultyClass(c.Stars)}, c.Difficulty) << c.Stars;
}

TEST(PlayerValues, TotalAsBeatorajaGivesItAndNeverBelow260)
{
    // The formula is 7.605 n / (0.01 n + 6.5), held to at least 260. At 337 notes it gives about
    // 259.7, so the floor applies; at 338 it gives about 260.2 and takes over.
    EXPECT_EQ(Detail::DefaultTotal(0), 260.0);
    EXPECT_EQ(Detail::DefaultTotal(337), 260.0);
    EXPECT_GT(Detail::DefaultTotal(338), 260.0);
    EXPECT_DOUBLE_EQ(Detail::DefaultTotal(1000), 7605.0 / 16.5);
    EXPECT_DOUBLE_EQ(Detail::DefaultTotal(3500), 7.605 * 3500 / 41.5);
    // The formula nears 760.5 as n grows. For the largest count the 6.5 is lost in double
    // precision, so the result may equal the limit and the next check allows that.
    EXPECT_LT(Detail::DefaultTotal(1000000), 760.5);
    EXPECT_LE(Detail::DefaultTotal(std::numeric_limits<std::uint64_t>::max()), 760.5);
}

// The same name in every run; a name's own extension where it is a plain one.
TEST(PlayerValues, AsciiNamesFromTheNamesHash)
{
    // The hash covers the whole name, so .wav and .WAV give different digits, and an extension
    // that is kept keeps its case. A folder is not carried over, and an extension in full-width
    // letters or of eleven letters is left off.
    const struct {
        const char* Name;
        const char* Ascii;
    } cases[] = {
        {"", "file-cbf29ce484222325"},
        {"드럼.wav", "file-e21acad2dd525219.wav"},
        {"드럼.WAV", "file-f8910ad37b6866b9.WAV"},
        {"sb/드럼", "file-8b60dc95d43dfc11"},
        {"드럼.ｗａｖ", "file-f8a232adcbf15d3d"},
        {"드럼.verylongext", "file-4bbbb50d77890212"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Detail::AsciiFileName(c.Name), c.Ascii) << c.Name;
}

// A song's record gives each name one ASCII name, passing every name taken, letter case
// ignored, and every name it gave another.
TEST(PlayerValues, AsciiNamesPassTheNamesTaken)
{
    Detail::AsciiNames names({"file-e21acad2dd525219.wav", "file-e21acad2dd525219-2.wav", "file-f8910ad37b6866b9.wav"});
    EXPECT_EQ(names.NameFor("드럼.wav"), "file-e21acad2dd525219-3.wav");
    EXPECT_EQ(names.NameFor("드럼.wav"), "file-e21acad2dd525219-3.wav");
    EXPECT_EQ(names.NameFor("드럼.WAV"), "file-f8910ad37b6866b9-2.WAV");
    EXPECT_EQ(names.NameFor("sb/드럼"), "file-8b60dc95d43dfc11");
    EXPECT_EQ(Detail::AsciiFileName("드럼.wav", 4), "file-e21acad2dd525219-4.wav");
}

// The beat length of 500 ms is why the expected headers say #BPM 120. The audio and background
// names are not ASCII, so each chart built from this text also has to deal with such names.
std::string Beatmap(const std::string& metadata, const std::string& difficulty, const std::string& hitObjects)
{
    return "osu file format v14\n\n[General]\nAudioFilename: \xe6\xad\x8c.mp3\nMode: 3\n\n[Metadata]\n" + metadata +
           "\n[Difficulty]\n" + difficulty + "\n[Events]\n0,0,\"\xe8\x83\x8c\xe6\x99\xaf.jpg\",0,0\n\n"
           "[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n" + hitObjects;
}

// 1500 notes in 7 columns, one in ten a long note, 60 ms apart: a map of about three stars.
std::string DenseNotes()
{
    std::string notes;
    for (int i = 0; i < 1500; ++i) {
        // This is the middle of one of seven columns, each 512 / 7 wide: i = 1 gives column 3 and
        // x = 7 * 512 / 14 = 256. Stepping by three columns brings a column back only after seven
        // notes, or 420 ms, so a 40 ms long note is over well before the next note in its column.
        const int x = ((i * 3) % 7 * 2 + 1) * 512 / 14;
        const std::string time = std::to_string(i * 60);
        notes += std::to_string(x) + ",192," + time +
                 (i % 10 == 0 ? ",128,0," + std::to_string(i * 60 + 40) + ":0:0:0:0:\n" : ",1,0,0:0:0:0:\n");
    }
    return notes;
}

// The header a player lists, for maps that differ in names, judge, notes and key count. Texts
// in Shift_JIS: ゆめ～ 82E4 82DF 8160, 誰か 924E 82A9, 背景 9477 8C69.
TEST(PlayerHeader, WhatAPlayerListsOfAMap)
{
    const struct {
        const char* Name;
        std::string Beatmap;
        std::vector<int> KeyMap;
        const char* Header;
    } cases[] = {
        {"Unicode names that Shift_JIS writes; OD 8 on 7 keys: 68 % of beat-7k's windows",
         Beatmap("Title:Yume\nTitleUnicode:\xe3\x82\x86\xe3\x82\x81\xef\xbd\x9e\nArtist:Someone\n"
                 "ArtistUnicode:\xe8\xaa\xb0\xe3\x81\x8b\nVersion:Hard\n",
                 "CircleSize:7\nOverallDifficulty:8\n",
                 "36,192,0,1,0,0:0:0:0:\n182,192,500,128,0,1000:0:0:0:0:\n475,192,750,1,0,0:0:0:0:\n"),
         {},
         "#PLAYER 1\n#GENRE \n#TITLE \x82\xe4\x82\xdf\x81\x60\n#SUBTITLE [Hard]\n#ARTIST \x92\x4e\x82\xa9\n"
         "#BPM 120\n#PLAYLEVEL 0\n#RANK 2\n#DEFEXRANK 91\n#TOTAL 260\n#STAGEFILE \x94\x77\x8c\x69.jpg\n"
         "#LNTYPE 1\n#DIFFICULTY 1\n"},
        {"Korean the romanised names stand for; no OD and no sixth key: 99 % of beat-5k's",
         Beatmap("Title:Norae\nTitleUnicode:\xeb\x85\xb8\xeb\x9e\x98\nArtist:Someone\n", "CircleSize:4\n",
                 "64,192,0,1,0,0:0:0:0:\n448,192,500,128,0,1000:0:0:0:0:\n"),
         {11, 12, 13, 14},
         "#PLAYER 1\n#GENRE \n#TITLE Norae\n#SUBTITLE [Normal]\n#ARTIST Someone\n#BPM 120\n#PLAYLEVEL 0\n"
         "#RANK 3\n#DEFEXRANK 132\n#TOTAL 260\n#STAGEFILE \x94\x77\x8c\x69.jpg\n#LNTYPE 1\n#DIFFICULTY 1\n"},
        {"No names, a difficulty name in Korean; OD 10: 58 %, nearest HARD",
         Beatmap("Version:\xed\x95\x9c\xea\xb5\xad\n", "CircleSize:7\nOverallDifficulty:10\n",
                 "475,192,0,1,0,0:0:0:0:\n"),
         {},
         "#PLAYER 1\n#GENRE \n#TITLE Unknown Title\n#SUBTITLE [Normal]\n#ARTIST Unknown Artist\n#BPM 120\n"
         "#PLAYLEVEL 0\n#RANK 1\n#DEFEXRANK 78\n#TOTAL 260\n#STAGEFILE \x94\x77\x8c\x69.jpg\n#LNTYPE 1\n"
         "#DIFFICULTY 1\n"},
        {"1500 notes of which 150 long: TOTAL 7.605 n / (0.01 n + 6.5), 530.58",
         Beatmap("Title:Dense\nVersion:Insane\n", "CircleSize:7\nOverallDifficulty:7\n", DenseNotes()),
         {},
         "#PLAYER 1\n#GENRE \n#TITLE Dense\n#SUBTITLE [Insane]\n#ARTIST Unknown Artist\n#BPM 120\n"
         "#PLAYLEVEL 3\n#RANK 2\n#DEFEXRANK 98\n#TOTAL 531\n#STAGEFILE \x94\x77\x8c\x69.jpg\n#LNTYPE 1\n"
         "#DIFFICULTY 3\n"},
    };
    for (const auto& c : cases) {
        Tapscribe::ConversionOptions options;
        options.KeyMap = c.KeyMap;
        options.ForPlayers = true;
        const Tapscribe::Chart chart = Tapscribe::MakeChart(Read(c.Beatmap), options, ChartFormat::Bms);
        EXPECT_EQ(HeaderOf(chart.Text), c.Header) << c.Name;
    }
}

// Each long note counts once, as a tap does; objects on the foot pedal (17) are not played.
TEST(PlayerHeader, NotesAsBeatorajaCountsThem)
{
    Bms::BmsBeatmap chart;
    // Each call adds one data unit, all with the same default section id, so several units on one
    // channel overlay each other as they may in a BMS file.
    const auto add = [&](std::uint8_t channel, std::vector<const char*> ids) {
        auto unit = std::make_shared<Bms::BmsReferenceListDataUnit>(Bms::BmsSectionId(), channel);
        for (const char* id : ids)
            unit->List.push_back(Bms::BmsReferenceId(std::string(id)));
        chart.DataUnits.push_back(unit);
    };
    // Background channel 1 adds nothing and 00 is a rest, so the taps are two on 11 and one on 29.
    // Channel 51 has four markers over three units, which makes two long notes, and 68 has two
    // markers, which makes one.
    add(1, {"01", "01"});
    add(11, {"ZZ", "00", "ZZ"});
    add(17, {"ZZ"});
    add(29, {"ZZ"});
    add(51, {"ZZ", "ZZ"});
    add(51, {"ZZ", "00"});
    add(51, {"ZZ"});
    add(68, {"ZZ", "ZZ"});
    EXPECT_EQ(Detail::PlayedNotes(chart), 3u + 2u + 1u);
}

// A file is named in Shift_JIS, or by an ASCII name under which it is copied.
TEST(PlayerHeader, FilesNamedAsAPlayerReadsThem)
{
    const Osu::OsuBeatmap beatmap = Read(Beatmap("Title:Song\n", "CircleSize:7\n",
                                                 "36,192,0,1,0,0:0:0:0:\xeb\x93\x9c\xeb\x9f\xbc.wav\n"));
    Tapscribe::ConversionOptions options;
    options.ForPlayers = true;
    const Tapscribe::Chart chart = Tapscribe::MakeChart(beatmap, options, ChartFormat::Bms);
    // The Korean sample name comes from the last field of the hit object. It gets the same ASCII
    // name as in AsciiNamesFromTheNamesHash, while the audio name fits Shift_JIS and is kept.
    EXPECT_NE(chart.Text.find("#WAV01 \x89\xcc.mp3\n#WAV02 file-e21acad2dd525219.wav\n\n\n#BPM01"), std::string::npos);
    EXPECT_EQ(chart.Files, (std::vector<std::string>{"\xe6\xad\x8c.mp3", "file-e21acad2dd525219.wav",
                                                     "\xe8\x83\x8c\xe6\x99\xaf.jpg"}));
    // Only the renamed file has an entry, from its new name to the name it is copied from.
    EXPECT_EQ(chart.Sources, (std::map<std::string, std::string>{{"file-e21acad2dd525219.wav", "\xeb\x93\x9c\xeb\x9f\xbc.wav"}}));
}

} // namespace
