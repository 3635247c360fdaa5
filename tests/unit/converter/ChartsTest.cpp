#include "converter/Charts.h"

#include <algorithm>
#include "converter/TscException.h"
#include "osu/ReadBeatmap.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Tapscribe::ChartFormat;

Osu::OsuBeatmap Read(const std::string& text)
{
    std::istringstream input(text);
    Osu::OsuBeatmap beatmap;
    Osu::ReadBeatmap(input, beatmap);
    return beatmap;
}

const std::string Header = "osu file format v14\n\n[General]\nAudioFilename: song.ogg\nMode: 3\n\n"
                           "[Difficulty]\nCircleSize:7\n\n[Events]\n0,0,\"bg.jpg\",0,0\n\n"
                           "[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n";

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
    options.MaxGridSize = 0;
    TestSupport::ExpectMessage<Tapscribe::TscException>([&] { Tapscribe::MakeChart(beatmap, options, ChartFormat::Bms); },
                                                        "Maximum grid partition size should be in range [1, 255]");
}

} // namespace
