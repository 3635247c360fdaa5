#include "converter/TscException.h"
#include "osu/OsuBeatmapReader.h"
#include "unit/CorpusBeatmaps.h"
#include "unit/converter/ConverterSupport.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <optional>

namespace {

using namespace ConverterTest;

// Four keys on beat-5k lanes 1 to 4, 120 BPM from 0 ms.
Tapscribe::TscConverterSettings FourKeys()
{
    // The first list holds the key channels, one for each column, and the second the bmson lane of
    // the same column. With four columns each is 512 / 4 = 128 wide, so x 0, 192 and 448 fall in
    // columns 0, 1 and 3 and come out on lanes 1, 2 and 4.
    return KeySettings({11, 12, 13, 14}, {1, 2, 3, 4}, "beat-5k");
}

Osu::OsuBeatmap FourKeyMap()
{
    return KeysAt120(4);
}

// The chart, without the progress lines.
Bmson::BmsonBeatmap Converted(const Tapscribe::TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap)
{
    // With badbit set, everything written to std::cout is dropped until the state is cleared.
    std::cout.setstate(std::ios::badbit);
    struct Restore {
        // A destructor clears the state even when the conversion throws, as the Failures test
        // makes it do; otherwise the output of all later tests would be lost.
        ~Restore() { std::cout.clear(); }
    } restore;
    return Tapscribe::TscConverter(settings).ConvertToBmson(beatmap);
}

// Inside this unnamed namespace the struct hides the helper function ConverterTest::Placed, which
// the using directive would otherwise bring in. X is the lane, with 0 for a background sound; Y
// and L are the start and length in whole beats.
struct Placed {
    std::string Channel;
    std::uint16_t X;
    std::int32_t Y;
    std::int32_t L;
    // EXPECT_EQ on two vectors of notes needs this member-by-member comparison.
    bool operator==(const Placed&) const = default;
};

// GoogleTest finds this operator by argument type and prints readable notes when a comparison
// fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Placed& note)
{
    return out << '"' << note.Channel << "\" x" << note.X << " y" << note.Y << " l" << note.L;
}

// Every note with its channel's name, pulses in beats (the resolution taken out).
std::vector<Placed> NotesOf(const Bmson::BmsonBeatmap& chart)
{
    // The division and cast drop a part of a beat, so the cases place their objects on whole
    // beats. The list keeps the order of the chart's channels and of the notes in them, and
    // expected lists must follow it.
    std::vector<Placed> notes;
    for (const auto& channel : chart.SoundChannels)
        for (const auto& note : channel.Notes)
            notes.push_back({channel.Name, note.X, static_cast<std::int32_t>(note.Y / chart.Info.Resolution),
                             static_cast<std::int32_t>(note.L / chart.Info.Resolution)});
    return notes;
}

TEST(ConvertToBmson, NotesOnTheirLanesAndPulses)
{
    // Traced for the first case: Hold(192, 500, 1500) starts 500 / 500 = 1 beat in, lasts 1000 /
    // 500 = 2 beats and lies in the second column, hence {"", 2, 1, 2}. In the second case the
    // chart starts at -1000 ms, so the song, still at 0 ms, lands on beat 2.
    const struct {
        const char* Name;
        std::vector<std::shared_ptr<Osu::OsuHitObject>> Objects;
        std::vector<Placed> Expected;
    } cases[] = {
        {"taps and a hold, key sounds in their channels, the silent channel first",
         {Circle(0, 0, "kick.wav"), Hold(192, 500, 1500), Circle(448, 1000)},
         {{"", 2, 1, 2}, {"", 4, 2, 0}, {"kick.wav", 1, 0, 0}, {"song.ogg", 0, 0, 0}}},
        {"a note before the song moves the chart's start earlier",
         {Circle(0, -1000)},
         {{"", 1, 0, 0}, {"song.ogg", 0, 2, 0}}},
        {"of two notes in one lane and pulse the later plays it, the earlier sounds in the background",
         {Circle(0, 500, "a.wav"), Circle(0, 500, "b.wav")},
         {{"a.wav", 0, 1, 0}, {"b.wav", 1, 1, 0}, {"song.ogg", 0, 0, 0}}},
        {"a file in a folder is named with \"/\", which every system finds",
         {Circle(0, 0, "sb\\kick.wav")},
         {{"sb/kick.wav", 1, 0, 0}, {"song.ogg", 0, 0, 0}}},
        {"a hold that ends before it starts is a tap",
         {Hold(0, 1000, 500)},
         {{"", 1, 2, 0}, {"song.ogg", 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        // A fresh map for each case keeps one case's objects out of the next.
        Osu::OsuBeatmap beatmap = FourKeyMap();
        beatmap.HitObjects = c.Objects;
        EXPECT_EQ(NotesOf(Converted(FourKeys(), beatmap)), c.Expected) << c.Name;
    }
}

// A player that sounds the song late has it start that much earlier: every other moment keeps
// its distance from the song as osu! plays it, to a small part of a millisecond, whatever the
// tempo at the start.
TEST(ConvertToBmson, TheSongStartsEarlierByItsDelay)
{
    // The delays are mostly not whole milliseconds, so a conversion that rounded them to one would
    // miss the tolerance below for 25.0567, 51.1791 and 0.4.
    for (const double delay : {25.0567, 51.1791, 24.0, 0.4}) {
        Osu::OsuBeatmap beatmap = FourKeyMap();
        beatmap.HitObjects = {Circle(0, 0), Circle(192, 1000), Hold(448, 1500, 2000)};
        Tapscribe::TscConverterSettings settings = FourKeys();
        settings.SongDelay = delay;
        const Bmson::BmsonBeatmap chart = Converted(settings, beatmap);
        // One factor turns pulses into milliseconds only while the tempo stays the same through
        // the whole chart.
        ASSERT_TRUE(chart.BpmEvents.empty());
        // Milliseconds a beat divided by pulses a beat. Tempo and resolution are both read from
        // the chart, so the test holds whatever values the converter picks.
        const double msPerPulse = 60000.0 / chart.Info.InitBpm / static_cast<double>(chart.Info.Resolution);
        // Stays empty if no channel carries the song, which the assertion below reports before the
        // value is used.
        std::optional<std::int32_t> song;
        std::vector<double> keys; // ms after the chart's start
        for (const auto& channel : chart.SoundChannels)
            for (const auto& note : channel.Notes) {
                if (channel.Name == "song.ogg")
                    song = note.Y;
                else
                    keys.push_back(note.Y * msPerPulse);
            }
        ASSERT_TRUE(song);
        // Notes are grouped by channel, not by time, so they are sorted before being matched with
        // the expected moments.
        std::sort(keys.begin(), keys.end());
        // Times in the osu! map; the hold counts by its start alone.
        const std::vector<double> expected = {0, 1000, 1500};
        ASSERT_EQ(keys.size(), expected.size());
        // Distances from the song are compared, not absolute times, since the chart's start may
        // move. With a delay of 24 ms, the note at 1000 ms must come 1024 ms after the song.
        for (std::size_t at = 0; at < keys.size(); ++at)
            EXPECT_NEAR(keys[at] - *song * msPerPulse, expected[at] + delay, 0.01) << delay;
    }
}

TEST(ConvertToBmson, SwitchesLeaveOutSoundsAndScrolling)
{
    Osu::OsuBeatmap beatmap = FourKeyMap();
    // An inherited point scrolls at -100 / value: -50 gives 2.0 and -25 gives 4.0. At 2000 ms an
    // uninherited point comes first in the list and the inherited one after it, so 4.0 is expected
    // there.
    beatmap.TimingPoints = {Uninherited(0, 500), Inherited(1000, -50), Uninherited(2000, 500), Inherited(2000, -25)};
    beatmap.Events = {SoundEffect(500, "clap.wav"), Video(0, "intro.avi")};
    beatmap.HitObjects = {Circle(0, 0, "kick.wav")};

    const Bmson::BmsonBeatmap full = Converted(FourKeys(), beatmap);
    ASSERT_EQ(full.ScrollEvents.size(), 2u); // the later point of one time governs
    EXPECT_EQ(full.ScrollEvents[0].Rate, 2.0);
    EXPECT_EQ(full.ScrollEvents[1].Rate, 4.0);
    // 2000 ms at 500 ms a beat is beat 4.
    EXPECT_EQ(full.ScrollEvents[1].Y, 4 * full.Info.Resolution);
    EXPECT_TRUE(full.BpmEvents.empty()); // the same tempo again is no change
    ASSERT_EQ(full.BgaHeader.size(), 1u);
    EXPECT_EQ(full.BgaEvents.size(), 1u);
    EXPECT_EQ(NotesOf(full), (std::vector<Placed>{{"clap.wav", 0, 1, 0}, {"kick.wav", 1, 0, 0}, {"song.ogg", 0, 0, 0}}));

    // The same map with all four switches off. The note keeps its lane but moves to the unnamed
    // channel, the clap and the video vanish, and the song stays because no switch covers it.
    Tapscribe::TscConverterSettings without = FourKeys();
    without.UseInheritedTimingPoints = without.UseKeySounds = without.UseEventSounds = without.UseBga = false;
    const Bmson::BmsonBeatmap bare = Converted(without, beatmap);
    EXPECT_TRUE(bare.ScrollEvents.empty());
    EXPECT_TRUE(bare.BgaHeader.empty() && bare.BgaEvents.empty());
    EXPECT_EQ(NotesOf(bare), (std::vector<Placed>{{"", 1, 0, 0}, {"song.ogg", 0, 0, 0}}));
}

TEST(ConvertToBmson, BarLinesFollowEachMeter)
{
    Osu::OsuBeatmap beatmap = FourKeyMap();
    // The second point comes 500 ms into the second 3-beat measure and cuts it short, so a new
    // measure starts at beat 4. From there a beat lasts 250 ms, and the next line, at 3000 ms, is
    // beat 4 + 1000 / 250 = 8.
    beatmap.TimingPoints = {Uninherited(0, 500, 3), Uninherited(2000, 250, 0)}; // meter 0 reads as 4
    // One millisecond before the line that would follow at 4000 ms, which pins the end of the
    // list.
    beatmap.HitObjects = {Circle(0, 3999)};
    const Bmson::BmsonBeatmap chart = Converted(FourKeys(), beatmap);
    std::vector<std::int64_t> beats;
    for (const std::int32_t y : chart.Lines)
        beats.push_back(y / chart.Info.Resolution);
    // 3-beat measures at 0 and 1500 ms, then 4-beat measures of 1000 ms from 2000 ms on, up to
    // the last note: none at 4000 ms.
    EXPECT_EQ(beats, (std::vector<std::int64_t>{0, 3, 4, 8}));
    // The tempo at the start is no event; only the change to 60000 / 250 = 240 BPM is.
    ASSERT_EQ(chart.BpmEvents.size(), 1u);
    EXPECT_EQ(chart.BpmEvents[0].Bpm, 240.0);
}

// judge_rank: GREAT at osu!'s Great window, 64.5 - 3 OD ms, over the mode's GREAT of 60 ms
// (beat-7k) or 50 ms (beat-5k, popn-9k); ln_type 2 where the chart has a long note.
TEST(ConvertToBmson, JudgedAsTheGameJudges)
{
    const auto sevenKeys = KeySettings({11, 12, 13, 14, 15, 18, 19}, {1, 2, 3, 4, 5, 6, 7}, "beat-7k");
    const auto nineKeys = KeySettings({11, 12, 13, 14, 15, 22, 23, 24, 25}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "popn-9k");
    const auto eighteenKeys = KeySettings({11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29},
                                          {1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 28, 29, 30, 31, 32, 33, 34, 35},
                                          "keyboard-24k-double");
    const std::optional<double> missing;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* Name;
        Tapscribe::TscConverterSettings Settings;
        std::optional<double> Od;
        std::vector<std::shared_ptr<Osu::OsuHitObject>> Objects;
        double JudgeRank;
        std::int64_t LnType;
    } cases[] = {
        {"7 keys, OD 0", sevenKeys, 0, {Circle(0, 0)}, 108, 0},
        {"7 keys, OD 5, a hold", sevenKeys, 5, {Hold(0, 0, 500)}, 83, 2},
        {"7 keys, OD 8", sevenKeys, 8, {Circle(0, 0), Hold(256, 500, 1000)}, 68, 2},
        {"7 keys, OD 10", sevenKeys, 10, {Circle(0, 0)}, 58, 0},
        {"7 keys, OD out of range held to 0 to 10", sevenKeys, 12, {Circle(0, 0)}, 58, 0},
        {"7 keys, OD NaN counts as 5", sevenKeys, nan, {Circle(0, 0)}, 83, 0},
        {"7 keys, OD missing counts as 5", sevenKeys, missing, {Circle(0, 0)}, 83, 0},
        {"4 keys, OD missing counts as 5", FourKeys(), missing, {Circle(0, 0)}, 99, 0},
        {"4 keys, OD 0", FourKeys(), 0, {Circle(0, 0)}, 129, 0},
        {"4 keys, OD 5", FourKeys(), 5, {Circle(0, 0)}, 99, 0},
        {"4 keys, OD 8, a hold that ends before it starts is no long note", FourKeys(), 8, {Hold(0, 500, 0)}, 81, 0},
        {"4 keys, OD -1 held to 0", FourKeys(), -1, {Circle(0, 0)}, 129, 0},
        {"9 keys, OD 8", nineKeys, 8, {Hold(0, 0, 500)}, 81, 2},
        {"9 keys, OD 10", nineKeys, 10, {Circle(0, 0)}, 69, 0},
        // The keyboard modes' Great window is 90 ms at rank 100.
        {"18 keys, OD 8", eighteenKeys, 8, {Circle(0, 0)}, 45, 0},
        {"18 keys, OD 0", eighteenKeys, 0, {Circle(0, 0)}, 72, 0},
    };
    for (const auto& c : cases) {
        Osu::OsuBeatmap beatmap = KeysAt120(c.Settings.KeyCount);
        beatmap.HasOverallDifficulty = c.Od.has_value();
        beatmap.OverallDifficulty = c.Od.value_or(0.0);
        beatmap.HitObjects = c.Objects;
        const Bmson::BmsonBeatmap chart = Converted(c.Settings, beatmap);
        EXPECT_EQ(chart.Info.JudgeRank, c.JudgeRank) << c.Name;
        EXPECT_EQ(chart.Info.LnType, c.LnType) << c.Name;
    }
}

// level: the map's star rating to the nearest whole star, on public maps whose ratings lie
// on both sides of a half; read where the shared corpus stands beside the project.
TEST(ConvertToBmson, LevelIsTheRoundedStarRating)
{
    const auto sevenKeys = KeySettings({11, 12, 13, 14, 15, 18, 19}, {1, 2, 3, 4, 5, 6, 7}, "beat-7k");
    // Together the ratings tell rounding from its neighbours: cutting off would turn 1.55 into 1,
    // and rounding up would turn 2.35 into 3.
    const struct {
        const char* File;
        Tapscribe::TscConverterSettings Settings;
        std::int64_t Level;
    } cases[] = {
        {"4k_diffcalc_small.osu", FourKeys(), 2},    // 2.35 stars
        {"4k_ricochet_ln.osu", FourKeys(), 6},       // 5.99
        {"4k_hubris_meter7.osu", FourKeys(), 2},     // 1.55
        {"7k_circles_small.osu", sevenKeys, 2},      // 1.64
    };
    // Skipping returns from the test, so nothing below runs without the corpus.
    if (!TestSupport::HaveCorpus())
        GTEST_SKIP() << "no corpus at " << TestSupport::CorpusDir();
    for (const auto& c : cases)
        EXPECT_EQ(Converted(c.Settings, TestSupport::ReadCorpusBeatmap(c.File)).Info.Level, c.Level) << c.File;
    EXPECT_EQ(Converted(FourKeys(), KeysAt120(4)).Info.Level, 0) << "a map without notes";
}

TEST(ConvertToBmson, Texts)
{
    // The title has no Unicode form here, so the plain one is used, while the artist's Unicode
    // form wins over the plain one. Of two backgrounds the first is taken, for both images.
    Osu::OsuBeatmap beatmap = FourKeyMap();
    beatmap.Title = "Plain";
    beatmap.Artist = "Someone";
    beatmap.ArtistUnicode = "誰か";
    // The byte 0xFF never occurs in UTF-8; in a text field it becomes U+FFFD, the bytes EF BF BD,
    // and the conversion goes on.
    beatmap.Version = "Hard\xff";
    beatmap.Creator = "mapper";
    beatmap.Events = {Background("bg.jpg"), Background("second.jpg")};
    const Bmson::BmsonInfo info = Converted(FourKeys(), beatmap).Info;
    EXPECT_EQ(info.Title, "Plain");
    EXPECT_EQ(info.Artist, "誰か");
    EXPECT_EQ(info.ChartName, "Hard\xEF\xBF\xBD");
    EXPECT_EQ(info.Subartists, std::vector<std::string>{"chart:mapper"});
    EXPECT_EQ(info.BackImage, "bg.jpg");
    EXPECT_EQ(info.EyecatchImage, "bg.jpg");
    EXPECT_EQ(info.ModeHint, "beat-5k");
    EXPECT_EQ(info.InitBpm, 120.0);
}

TEST(ConvertToBmson, Failures)
{
    const std::string chartSignature = std::string("in ") + Signatures::GenerateBmsonBeatmap + ": ";
    Osu::OsuBeatmap beatmap = FourKeyMap();
    // The byte 0xE9 would need continuation bytes, but a dot follows. Unlike in a text field, a
    // bad byte in a file name ends the conversion; U+FFFD appears only in the message.
    beatmap.HitObjects = {Circle(0, 0, "k\xe9.wav")};
    TestSupport::ExpectMessage<Tapscribe::TscException>([&] { (void)Converted(FourKeys(), beatmap); },
                                                        chartSignature + "File name is not valid UTF-8: \"k\xEF\xBF\xBD.wav\"");
    // The lanes, not the channels they came from, must fit the key count.
    beatmap.HitObjects = {Circle(0, 0)};
    // Only the lanes shrink to three; the key count and the key map keep four entries.
    Tapscribe::TscConverterSettings threeKeys = FourKeys();
    threeKeys.Lanes.pop_back();
    TestSupport::ExpectMessage<Tapscribe::TscException>(
        [&] { (void)Converted(threeKeys, beatmap); },
        std::string("in ") + Signatures::GenerateBmsonNotes + ": Key map size mismatched");
}

} // namespace
