/*
 * Checks the way from a parsed osu! beatmap to a finished chart: choosing the format, deriving
 * settings from the beatmap and the options, and converting. Beatmaps are written as text and go
 * through the real reader, so CircleSize and x positions arrive as they would from a file.
 * SettingsOf is tested alone where only the key count or layout matters, and MakeChart where the
 * text, extension or listed files do.
 */
#include "converter/Charts.h"

#include <algorithm>
#include "converter/TscConverter.h"
#include "converter/TscException.h"
#include "osu/ReadBeatmap.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Tapscribe::ChartFormat;

Osu::OsuBeatmap Read(const std::string& text)
{
    std::istringstream input(text);
    Osu::OsuBeatmap beatmap;
    Osu::ReadBeatmap(input, beatmap);
    return beatmap;
}

// Ends just after the [HitObjects] heading, so a test appends object lines directly; used alone it
// is a valid beatmap without objects.
const std::string Header = "osu file format v14\n\n[General]\nAudioFilename: song.ogg\nMode: 3\n\n"
                           "[Difficulty]\nCircleSize:7\n\n[Events]\n0,0,\"bg.jpg\",0,0\n\n"
                           "[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n";

// The two lookups do not overlap: "bms" names a format but is no output path with an extension,
// and "a.bms" is the reverse. In "dir.bmson/a.bms" the directory's ending must not count.
TEST(ChartFormats, ByExtensionAndByName)
{
    const struct {
        const char* Text;
        std::optional<ChartFormat> OfOutput;
        std::optional<ChartFormat> Named;
    } cases[] = {
        {"bms", std::nullopt, ChartFormat::Bms},
        {"bmson", std::nullopt, ChartFormat::Bmson},
        {"a.bms", ChartFormat::Bms, std::nullopt},
        {"dir.bmson/a.bms", ChartFormat::Bms, std::nullopt},
        {"a.bmson", ChartFormat::Bmson, std::nullopt},
        // Lower case only, and the extension must end the name.
        {"a.BMS", std::nullopt, std::nullopt},
        {"BMSON", std::nullopt, std::nullopt},
        {"a.bms.txt", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tapscribe::FormatOfOutput(c.Text), c.OfOutput) << c.Text;
        EXPECT_EQ(Tapscribe::FormatNamed(c.Text), c.Named) << c.Text;
    }
    EXPECT_EQ(Tapscribe::ExtensionOf(ChartFormat::Bms), ".bms");
    EXPECT_EQ(Tapscribe::ExtensionOf(ChartFormat::Bmson), ".bmson");
}

TEST(MakeChart, TextEndsWithALineEndAndNamesTheFilesItUses)
{
    const Osu::OsuBeatmap beatmap = Read(Header + "36,192,0,1,0,0:0:0:0:kick.wav\n");
    for (const ChartFormat format : {ChartFormat::Bms, ChartFormat::Bmson}) {
        const Tapscribe::Chart chart = Tapscribe::MakeChart(beatmap, {}, format);
        ASSERT_FALSE(chart.Text.empty());
        EXPECT_EQ(chart.Text.back(), '\n');
        // One file each from the general section, a hit object's own sample and the background
        // event.
        for (const char* file : {"song.ogg", "kick.wav", "bg.jpg"})
            EXPECT_NE(std::find(chart.Files.begin(), chart.Files.end(), file), chart.Files.end()) << file;
    }
}

TEST(MakeChart, OnlyBmsonRefusesABeatmapWithoutHitObjects)
{
    const Osu::OsuBeatmap empty = Read(Header);
    EXPECT_NO_THROW(Tapscribe::MakeChart(empty, {}, ChartFormat::Bms));
    TestSupport::ExpectMessage<Tapscribe::TscException>([&] { Tapscribe::MakeChart(empty, {}, ChartFormat::Bmson); },
                                                        "The beatmap has no hit objects");
}

TEST(MakeChart, OptionsAreCheckedForTheBeatmapsKeyCount)
{
    Tapscribe::ConversionOptions options;
    options.KeyMap = {11, 12, 13};
    const Osu::OsuBeatmap beatmap = Read(Header + "36,192,0,1,0,0:0:0:0:\n");
    EXPECT_THROW(Tapscribe::MakeChart(beatmap, options, ChartFormat::Bms), Tapscribe::TscException);
    // The key map still has three entries for seven columns, so the message expected below also
    // shows that the grid size is checked before the map.
    options.MaxGridSize = 0;
    TestSupport::ExpectMessage<Tapscribe::TscException>([&] { Tapscribe::MakeChart(beatmap, options, ChartFormat::Bms); },
                                                        "Maximum grid partition size should be in range [1, 255]");
}

// The circle size is text so that fractions and values out of range can be passed. Each line in
// general must end with a line break, because the next section heading follows directly. A beat of
// 500 ms in 4/4 makes a measure 2000 ms long.
std::string Beatmap(const std::string& circleSize, const std::string& objects, const std::string& general = {})
{
    return "osu file format v14\n\n[General]\nAudioFilename: song.ogg\nMode: 3\n" + general +
           "\n[Difficulty]\nCircleSize:" + circleSize + "\n\n[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n" +
           objects;
}

// The column of x among all columns of the game's stages, then the lane of that column.
TEST(MakeChart, BmsonLaneOfXAcrossTwoStages)
{
    const struct {
        const char* CircleSize;
        std::uint16_t X;
        int Lane;
    } cases[] = {
        {"10", 0, 1}, {"10", 255, 5}, {"10", 256, 9}, {"10", 511, 13},
        {"11", 256, 9}, {"11", 511, 13}, // 5 + 5
        {"13", 255, 6}, {"13", 256, 9}, {"13", 511, 14}, // 6 + 6
        {"14", 255, 7}, {"14", 256, 9}, {"14", 511, 15},
        {"16", 0, 8}, {"16", 32, 1}, {"16", 255, 7}, {"16", 256, 9}, {"16", 480, 16},
        {"17", 65535, 16}, // 8 + 8, and beyond the playfield the last column
        {"18", 0, 1}, {"18", 255, 9}, {"18", 256, 27}, {"18", 511, 35},
        {"263", 511, 35}, // held to 18
        {"0", 511, 1},    // held to 1
    };
    for (const auto& c : cases) {
        const Osu::OsuBeatmap beatmap = Read(Beatmap(c.CircleSize, std::to_string(c.X) + ",192,0,1,0,0:0:0:0:\n"));
        const Tapscribe::TscConverterSettings settings =
            Tapscribe::SettingsOf(beatmap, {}, ChartFormat::Bmson);
        const Bmson::BmsonBeatmap chart = Tapscribe::TscConverter(settings, nullptr).ConvertToBmson(beatmap);
        std::vector<int> lanes;
        // Lanes count from 1 and a note with x 0 lies in none, so the single circle alone is left
        // to compare.
        for (const auto& channel : chart.SoundChannels)
            for (const auto& note : channel.Notes)
                if (note.X != 0)
                    lanes.push_back(static_cast<int>(note.X));
        EXPECT_EQ(lanes, std::vector<int>{c.Lane}) << "CircleSize " << c.CircleSize << " x " << c.X;
    }
}

// A .bms keeps CircleSize cut toward zero and its one 7-key layout unless made for players.
TEST(MakeChart, OnlyABmsForPlayersTakesTheGamesColumnsAndLayouts)
{
    Tapscribe::ConversionOptions players;
    players.ForPlayers = true;
    const Osu::OsuBeatmap eight = Read(Beatmap("7.6", "0,192,0,1,0,0:0:0:0:\n"));
    // 7.6 is cut to 7 here, while the players' map below has eight entries because the game rounds
    // to 8 columns, the first on the scratch channel 16.
    EXPECT_EQ(Tapscribe::SettingsOf(eight, {}, ChartFormat::Bms).KeyCount, 7);
    EXPECT_EQ(Tapscribe::SettingsOf(eight, players, ChartFormat::Bms).KeyMap,
              (std::vector<std::uint8_t>{16, 11, 12, 13, 14, 15, 18, 19}));

    const Osu::OsuBeatmap twelve = Read(Beatmap("12", "0,192,0,1,0,0:0:0:0:\n511,192,0,128,0,500:0:0:0:0:\n"));
    EXPECT_THROW(Tapscribe::MakeChart(twelve, {}, ChartFormat::Bms), Tapscribe::TscException); // no 12-key map
    const Tapscribe::Chart chart = Tapscribe::MakeChart(twelve, players, ChartFormat::Bms);
    EXPECT_EQ(chart.Extension, ".bms");
    // The hold at x 511 falls in the twelfth column, channel 28, whose long notes go to 68, just
    // as those of 11 go to 51. It lasts 500 of 2000 ms, so its ends fill slots 0 and 1 of four.
    for (const char* line : {"#PLAYER 3\n", "#00011:ZZ\n", "#00068:ZZZZ0000\n"})
        EXPECT_NE(chart.Text.find(line), std::string::npos) << line;

    // Five keys and a scratch: the special column first.
    const Osu::OsuBeatmap six = Read(Beatmap("6", "0,192,0,1,0,0:0:0:0:\n", "SpecialStyle: 1\n"));
    EXPECT_EQ(Tapscribe::SettingsOf(six, players, ChartFormat::Bms).KeyMap,
              (std::vector<std::uint8_t>{16, 11, 12, 13, 14, 15}));
    // No option is needed for this: bmson takes the game's layout by itself.
    EXPECT_EQ(Tapscribe::SettingsOf(six, {}, ChartFormat::Bmson).ModeHint, "beat-5k");

    const Osu::OsuBeatmap eighteen = Read(Beatmap("18", "0,192,0,1,0,0:0:0:0:\n"));
    TestSupport::ExpectMessage<Tapscribe::TscException>(
        [&] { Tapscribe::MakeChart(eighteen, players, ChartFormat::Bms); },
        "BMS has no layout for 18 keys; write bmson, or give one with --key-map");
    // A key map named by the user still wins.
    players.KeyMap = {11, 12, 13, 14, 15, 16, 18, 19, 11, 12, 13, 14, 15, 16, 18, 19, 11, 12};
    // The map repeats channels of the first side, and Player is 1 where the two-stage chart above
    // has 3.
    EXPECT_EQ(Tapscribe::SettingsOf(eighteen, players, ChartFormat::Bms).Player, 1);
}

TEST(MakeChart, NineKeysForPlayersAreAPopnChart)
{
    Tapscribe::ConversionOptions players;
    players.ForPlayers = true;
    const Osu::OsuBeatmap nine = Read(Beatmap("9", "0,192,0,1,0,0:0:0:0:\n511,192,0,1,0,0:0:0:0:\n"));
    const Tapscribe::Chart chart = Tapscribe::MakeChart(nine, players, ChartFormat::Bms);
    EXPECT_EQ(chart.Extension, ".pms");
    // x 511 is the ninth column, which a popn chart puts on channel 25. The two lines are matched
    // as one string, so nothing may stand between them.
    EXPECT_NE(chart.Text.find("#00011:ZZ\n#00025:ZZ\n"), std::string::npos) << chart.Text;
    EXPECT_EQ(Tapscribe::MakeChart(nine, {}, ChartFormat::Bmson).Extension, ".bmson");
    // A .pms output is still the Bms format; the extension differs, not the kind of chart.
    EXPECT_EQ(Tapscribe::FormatOfOutput("a.pms"), ChartFormat::Bms);
}

} // namespace
