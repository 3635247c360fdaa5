#include "bmson/BmsonBeatmap.h"
#include "bmson/BmsonException.h"
#include "bmson/JsonText.h"
#include "bmson/Signatures.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace {

using nlohmann::json;

// Has one or two entries in each list, and a title with a quote, a backslash, a tab and non-ASCII
// letters so that escaping is exercised. A note is given as x, y and length; length 0 makes it a
// plain note.
Bmson::BmsonBeatmap SmallChart()
{
    Bmson::BmsonBeatmap chart;
    chart.Info.Title = "タイトル \"quoted\" \\ back\tslash";
    chart.Info.Artist = "artist";
    chart.Info.Subartists = {"chart:me"};
    chart.Info.ChartName = "Hard";
    chart.Info.ModeHint = "beat-5k";
    chart.Info.InitBpm = 123.456;
    chart.Info.Resolution = 60000;
    chart.Info.BackImage = "bg.jpg";
    chart.Info.EyecatchImage = "bg.jpg";
    chart.Lines = {0, 240000};
    chart.BpmEvents = {{120000, 240.5}};
    chart.ScrollEvents = {{60000, 0.1}, {180000, 1.0}};
    chart.SoundChannels = {{"", {{1, 0, 0}}}, {"song.ogg", {{0, 0, 0}, {8, 30, 120000}}}};
    chart.BgaHeader = {{1, "video.mp4"}};
    chart.BgaEvents = {{0, 1}};
    chart.Info.LnType = 2;
    return chart;
}

// A reference parser reads back every field as it was set.
TEST(BmsonBeatmap, ReadsBackThroughAJsonParser)
{
    const json read = json::parse(SmallChart().ToString());
    EXPECT_EQ(read["version"], "1.0.0");
    const json& info = read["info"];
    EXPECT_EQ(info["title"], "タイトル \"quoted\" \\ back\tslash");
    EXPECT_EQ(info["subartists"], json::array({"chart:me"}));
    EXPECT_EQ(info["chart_name"], "Hard");
    EXPECT_EQ(info["mode_hint"], "beat-5k");
    // Compared exactly, so the written digits must lead back to the same double.
    EXPECT_EQ(info["init_bpm"].get<double>(), 123.456);
    // The rank, total and level are not set by SmallChart; these are the defaults.
    EXPECT_EQ(info["judge_rank"], 100);
    EXPECT_EQ(info["total"], 100);
    EXPECT_EQ(info["level"], 0);
    EXPECT_EQ(info["resolution"], 60000);
    EXPECT_EQ(info["back_image"], "bg.jpg");
    EXPECT_EQ(info["eyecatch_image"], "bg.jpg");
    EXPECT_EQ(info["ln_type"], 2);
    EXPECT_EQ(read["lines"], json::parse(R"([{"y":0},{"y":240000}])"));
    EXPECT_EQ(read["bpm_events"], json::parse(R"([{"y":120000,"bpm":240.5}])"));
    EXPECT_EQ(read["scroll_events"], json::parse(R"([{"y":60000,"rate":0.1},{"y":180000,"rate":1}])"));
    EXPECT_EQ(read["sound_channels"], json::parse(R"([
        {"name":"","notes":[{"x":1,"y":0}]},
        {"name":"song.ogg","notes":[{"x":0,"y":0},{"x":8,"y":30,"l":120000}]}])"));
    EXPECT_EQ(read["bga"], json::parse(R"({"bga_header":[{"id":1,"name":"video.mp4"}],"bga_events":[{"y":0,"id":1}]})"));
}

TEST(BmsonBeatmap, EmptyChartIsValidJson)
{
    const json read = json::parse(Bmson::BmsonBeatmap().ToString());
    EXPECT_TRUE(read["lines"].empty());
    EXPECT_TRUE(read["sound_channels"].empty());
    EXPECT_TRUE(read["info"]["subartists"].empty());
    EXPECT_FALSE(read["info"].contains("ln_type")); // 0, the player's own setting, is left out
}

// No blanks and no indent, but one item a line: a note's line is the note alone, its "l" only
// for a long note and its "c" never (false is the default).
TEST(BmsonBeatmap, CompactOneItemALine)
{
    const std::string text = SmallChart().ToString();
    // Works on the whole text because no string in SmallChart has a colon followed by a blank;
    // "chart:me" has the colon alone. A new text with one would fail here although the layout is
    // right.
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_EQ(text.find("\n "), std::string::npos);
    EXPECT_NE(text.find("\n{\"x\":1,\"y\":0}\n"), std::string::npos);
    // The comma closes the line of the first note, and the last note of a channel has none.
    EXPECT_NE(text.find("\n{\"x\":0,\"y\":0},\n{\"x\":8,\"y\":30,\"l\":120000}\n"), std::string::npos);
    EXPECT_EQ(text.find("\"c\""), std::string::npos);
}

// Each note's line is put together in a buffer of its own: the widest numbers of each field
// fit it whole, and a channel or chart without notes or bar lines closes an empty list.
TEST(BmsonBeatmap, WidestNotesAndEmptyLists)
{
    constexpr std::int32_t Low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t High = std::numeric_limits<std::int32_t>::max();
    Bmson::BmsonBeatmap chart;
    chart.Lines = {Low, High};
    chart.SoundChannels = {{"a.ogg", {}}, {"b.ogg", {{65535, Low, Low}, {65535, High, High}}}, {"c.ogg", {}}};
    const std::string text = chart.ToString();
    EXPECT_NE(text.find("\"lines\":[\n{\"y\":-2147483648},\n{\"y\":2147483647}\n]"), std::string::npos);
    EXPECT_NE(text.find("\"notes\":[\n{\"x\":65535,\"y\":-2147483648,\"l\":-2147483648},\n"
                        "{\"x\":65535,\"y\":2147483647,\"l\":2147483647}\n]"),
              std::string::npos);
    const json read = json::parse(text);
    EXPECT_EQ(read["sound_channels"][0]["notes"], json::array());
    EXPECT_EQ(read["sound_channels"][2]["notes"], json::array());
    EXPECT_EQ(read["sound_channels"][1]["notes"][1]["l"], High);
}

TEST(BmsonBeatmap, SameChartSameBytes)
{
    // Each call builds its own chart, so the text may depend on the contents alone.
    EXPECT_EQ(SmallChart().ToString(), SmallChart().ToString());
}

TEST(BmsonBeatmap, NumbersJsonCannotHoldFail)
{
    const std::string signature = std::string("in ") + Bmson::_Detail::Signatures::BmsonBeatmapToString + ": ";
    Bmson::BmsonBeatmap chart;
    chart.Info.InitBpm = std::numeric_limits<double>::quiet_NaN();
    TestSupport::ExpectMessage<Bmson::BmsonException>([&] { (void)chart.ToString(); },
                                                      signature + "Initial BPM is not a finite number");
    // Starts afresh so that the NaN is gone and the second message can come from the BPM event
    // alone.
    chart = Bmson::BmsonBeatmap();
    chart.BpmEvents = {{0, std::numeric_limits<double>::infinity()}};
    TestSupport::ExpectMessage<Bmson::BmsonException>([&] { (void)chart.ToString(); },
                                                      signature + "BPM is not a finite number");
}

// Every byte a text can hold comes back from the reference parser unchanged.
TEST(JsonText, StringsRoundTrip)
{
    std::string every;
    // Stops before 0x80 because a higher byte on its own is not valid UTF-8 and the parser would
    // reject it. Longer sequences are covered by the text with accents, the euro sign and an
    // emoji.
    for (int byte = 0; byte < 0x80; ++byte)
        every += static_cast<char>(byte);
    const std::string cases[] = {"", every, "\x7f", "ü €  😀", std::string(1, '\0') + "after"};
    for (const std::string& text : cases) {
        std::string written;
        Bmson::_Detail::AppendJsonString(written, text);
        EXPECT_EQ(json::parse(written).get<std::string>(), text) << written;
    }
}

// The text must be the shortest that reads back as the same double: 120.0 loses its fraction,
// while 333.3333333333333 keeps all sixteen digits.
TEST(JsonText, NumbersRoundTripShortest)
{
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {120.0, "120"}, {0.1, "0.1"}, {333.3333333333333, "333.3333333333333"}, {1e300, "1e+300"},
        {-0.0, "-0"},   {6e-5, "6e-05"},
    };
    for (const auto& c : cases) {
        std::string written;
        ASSERT_TRUE(Bmson::_Detail::AppendJsonNumber(written, c.Value));
        // The sign of -0.0 is checked here alone, since -0.0 and 0.0 compare equal below.
        EXPECT_EQ(written, c.Text);
        EXPECT_EQ(json::parse(written).get<double>(), c.Value);
    }
    std::string untouched;
    EXPECT_FALSE(Bmson::_Detail::AppendJsonNumber(untouched, std::nan("")));
    EXPECT_FALSE(Bmson::_Detail::AppendJsonNumber(untouched, -std::numeric_limits<double>::infinity()));
    // A refused number must add nothing, or the JSON written so far would be spoilt.
    EXPECT_TRUE(untouched.empty());
}

} // namespace
