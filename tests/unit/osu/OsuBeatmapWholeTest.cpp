/*
 * Feeds one complete mania beatmap text through the reader and compares the result with one long
 * expected text. The reader fills a beatmap object from a stream, DescribeBeatmap turns that
 * object into text with a line per value, event, timing point and hit object, and the test
 * compares the whole string at once. A described value that is lost, added or changed therefore
 * fails the test even if no smaller check names it. The input constant and the expected text must
 * be changed together.
 */
#include "osu/OsuBeatmapReader.h"

#include "BeatmapDescription.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A 4-key mania beatmap as a current editor saves it: CR LF line ends, a version line,
// keys the model drops, comments, storyboard lines, colours, and notes,
// holds and key sounds, in the order the game writes the sections.
constexpr std::string_view ManiaBeatmap =
    "osu file format v14\r\n"
    "\r\n"
    "[General]\r\n"
    "AudioFilename: song.mp3\r\n"
    "AudioLeadIn: 0\r\n"
    "PreviewTime: 41234\r\n"
    "Countdown: 0\r\n"
    "SampleSet: Soft\r\n"
    "StackLeniency: 0.7\r\n"
    "Mode: 3\r\n"
    "LetterboxInBreaks: 0\r\n"
    "SpecialStyle: 0\r\n"
    "WidescreenStoryboard: 1\r\n"
    "EpilepsyWarning: 1\r\n"
    "SamplesMatchPlaybackRate: 1\r\n"
    "\r\n"
    "[Editor]\r\n"
    "Bookmarks: 1500,9000\r\n"
    "DistanceSpacing: 1\r\n"
    "BeatDivisor: 4\r\n"
    "GridSize: 4\r\n"
    "TimelineZoom: 2.2\r\n"
    "\r\n"
    "[Metadata]\r\n"
    "Title:Night Drive\r\n"
    "TitleUnicode:\xE5\xA4\x9C\xE3\x81\xAE\r\n"
    "Artist:Someone\r\n"
    "ArtistUnicode:Someone\r\n"
    "Creator:mapper\r\n"
    "Version:4K Hard\r\n"
    "Source:\r\n"
    "Tags:city pop \"night drive\"\r\n"
    "BeatmapID:1234567\r\n"
    "BeatmapSetID:-1\r\n"
    "\r\n"
    "[Difficulty]\r\n"
    "HPDrainRate:8\r\n"
    "CircleSize:4\r\n"
    "OverallDifficulty:8\r\n"
    "ApproachRate:5\r\n"
    "SliderMultiplier:1.4\r\n"
    "SliderTickRate:1\r\n"
    "\r\n"
    "[Events]\r\n"
    "//Background and Video events\r\n"
    "0,0,\"bg.jpg\",0,0\r\n"
    "Video,-120,\"clip.mp4\"\r\n"
    "//Break Periods\r\n"
    "2,20000,24000\r\n"
    "//Storyboard Layer 0 (Background)\r\n"
    "Sprite,Background,Centre,\"sb/light.png\",320,240\r\n"
    " F,0,1000,2000,0,1\r\n"
    "//Storyboard Sound Samples\r\n"
    "Sample,500,0,\"intro.wav\",80\r\n"
    "\r\n"
    "[TimingPoints]\r\n"
    "120,500,4,2,1,40,1,0\r\n"
    "16120,-50,4,2,1,40,0,1\r\n"
    "32120,375,3,2,0,60,1,0\r\n"
    "\r\n"
    "\r\n"
    "[Colours]\r\n"
    "Combo1 : 255,128,64\r\n"
    "\r\n"
    "[HitObjects]\r\n"
    "64,192,120,1,0,0:0:0:0:\r\n"
    "192,192,620,5,2,0:0:0:60:kick.wav\r\n"
    "320,192,1120,128,0,1870:0:0:0:0:\r\n"
    "448,192,1120,128,8,2120:1:2:0:70:snare.wav\r\n"
    "64,192,2120,1,0,0:0:0:0:\r\n";

TEST(OsuBeatmapWhole, ReadsAManiaBeatmapAsTheEditorSavesIt)
{
    // The stream takes a std::string, so the view is copied into one. The braces matter: with
    // round brackets the line would declare a function with a parameter named ManiaBeatmap, and
    // the call of the reader below would not compile.
    std::istringstream stream{std::string(ManiaBeatmap)};
    Osu::OsuBeatmap beatmap;
    Osu::_Detail::OsuBeatmapReader reader;
    reader(stream, beatmap);

    EXPECT_EQ(reader.FormatVersion, 64); // the [Colours] line comes after the version line
    // The quoted words in Tags stay one tag and keep their quotes, so the line gives three tags.
    // BeatmapSetID:-1 comes out as 4294967295, which is 2^32 - 1, the value -1 wraps to in 32
    // unsigned bits. In the timing point at 16120 the seventh field is 0 and the eighth is 1,
    // hence inherited and kiai. The Sprite, its indented command, the break and the combo colour
    // have no line here, so one that slipped in among the events would fail the comparison.
    EXPECT_EQ(OsuTest::DescribeBeatmap(beatmap),
        "AudioFilename=song.mp3\n"
        "PreviewTime=41234\n"
        "SampleSet=Soft\n"
        "StackLeniency=0.7\n"
        "Mode=3\n"
        "WidescreenStoryboard=1\n"
        "Bookmarks=1500,9000\n"
        "DistanceSpacing=1\n"
        "BeatDivisor=4\n"
        "GridSize=4\n"
        "TimelineZoom=2.2\n"
        "Title=Night Drive\n"
        "TitleUnicode=\xE5\xA4\x9C\xE3\x81\xAE\n"
        "Artist=Someone\n"
        "ArtistUnicode=Someone\n"
        "Creator=mapper\n"
        "Version=4K Hard\n"
        "Tags=[city][pop][\"night drive\"]\n"
        "BeatmapID=1234567\n"
        "BeatmapSetID=4294967295\n"
        "HPDrainRate=8\n"
        "CircleSize=4\n"
        "OverallDifficulty=8\n"
        "HasOverallDifficulty=1\n"
        "ApproachRate=5\n"
        "SliderMultiplier=1.4\n"
        "SliderTickRate=1\n"
        "Event 0,0,\"bg.jpg\",0,0\n"
        "Event Video,-120,\"clip.mp4\"\n"
        "Event Sample,500,0,\"intro.wav\",80\n"
        "TimingPoint 120 beat=500 meter=4 set=2 index=1 volume=40\n"
        "TimingPoint 16120 beat=-50 meter=4 set=2 index=1 volume=40 inherited kiai\n"
        "TimingPoint 32120 beat=375 meter=3 set=2 index=0 volume=60\n"
        "HitObject 64,192,120,1,0,0:0:0:0:\n"
        "HitObject 192,192,620,5,2,0:0:0:0:kick.wav\n"
        "HitObject 320,192,1120,128,0,1870:0:0:0:0:\n"
        "HitObject 448,192,1120,128,8,2120:0:0:0:0:snare.wav\n"
        "HitObject 64,192,2120,1,0,0:0:0:0:\n");
}

} // namespace
