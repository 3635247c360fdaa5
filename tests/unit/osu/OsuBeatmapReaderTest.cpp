/*
 * Tests the beatmap reader from input text to the finished beatmap. Most cases are rows of one
 * table: a parameterized test reads the input, checks the failure if one is expected, and compares
 * DescribeBeatmap's text with the row. The separate tests below cover what that text does not
 * show: the format version, the byte-order mark, the state of the stream, reuse of a reader, null
 * sample names and the lifetime of hit objects. The expected texts rely on DescribeBeatmap leaving
 * out members with default values, so an empty text means that nothing differs from a fresh
 * beatmap.
 */
#include "osu/OsuBeatmapReader.h"
#include "osu/OsuException.h"
#include "osu/Signatures.h"

#include "BeatmapDescription.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using Osu::OsuBeatmap;
using Osu::OsuException;
using Osu::_Detail::OsuBeatmapReader;
using OsuTest::DescribeBeatmap;

// The start that all the failure messages share. The rows hold only the part after it, such as
// "[Events] Video: Syntax error".
const std::string MessagePrefix = "in " + std::string(Osu::_Detail::Signatures::OsuBeatmapReaderCall) + ": ";

// Input text in; either the description of what was read, or the failure's reason together
// with the description of what was kept from the lines before the failing one.
struct ReadCase {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    std::string_view Name;
    std::string_view Input;
    // Members appear in DescribeBeatmap's order, not in input order, and objects in their own text
    // form. A view made from a plain literal ends at the first NUL, which is why the row with an
    // empty curve letter carries the sv suffix.
    std::string_view Read;
    // Empty means that the read must succeed, so a row cannot express a failure whose reason is
    // empty.
    std::string_view Failure = {};
};

// GoogleTest prints the parameter with this when a case fails. Without it, the struct would show
// up as a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& row)
{
    return out << row.Name;
}

// Unknown keys and wrong field counts fail, whereas odd numbers are taken as far as they go. Text
// reads as 0 and replaces an earlier value: AudioLeadIn 5 and then x leaves 0, so nothing is
// described. Larger numbers keep their low bits: in TimingPointNarrowing the meter 65540 becomes 4
// in 16 bits, while the set 258 becomes 2, the index -1 becomes 255 and the volume 300 becomes 44
// in 8 bits. Repeated keys replace the value, as Tags does, but Bookmarks appends to it.
const ReadCase ReadCases[] = {
    // Lines, sections and comments
    {"EmptyInput", "", ""},
    {"LinesBeforeTheFirstSectionAreNotData", "Title:abc\nMode: 3\n[Metadata]\n", ""},
    {"CrLfLineEnds", "[Metadata]\r\nTitle:abc\r\nArtist:def\r\n", "Title=abc\nArtist=def\n"},
    {"LastLineWithoutLineFeed", "[Metadata]\nTitle:abc", "Title=abc\n"},
    {"LastLineEndingInCarriageReturn", "[Metadata]\nTitle:abc\r", "Title=abc\n"},
    {"OnlyOneCarriageReturnIsALineEnd", "[Metadata]\nTitle:abc\r\r\n", "Title=abc\r\n"},
    {"CommentsAreSkippedInEverySection", "//x\n[General]\n//Mode: 3\n[TimingPoints]\n//1\n[HitObjects]\n// 1,2\n", ""},
    {"BlankBeforeSlashesMakesAnEventLine", "[Events]\n //x\n", ""},
    {"BlankBeforeSlashesMakesAKey", "[General]\n //x\n", "", "[General] Unknown key  //x"},
    {"OneCharacterLineIsData", "[Metadata]\n[\n", "", "[Metadata] Unknown key ["},
    {"OneSlashIsData", "[Editor]\n/\n", "", "[Editor] Unknown key /"},
    {"SectionNamesAreCaseSensitive", "[general]\nMode: 3\n", ""},
    {"SectionNamesAreNotTrimmed", "[ General]\nMode: 3\n", ""},
    {"EmptySectionName", "[]\nMode: 3\n", ""},
    {"UnknownSectionEndsTheKnownOne", "[Metadata]\nTitle:a\n[Colours]\nCombo1 : 255,128,64\nArtist:b\n", "Title=a\n"},
    {"SectionsMayRepeat", "[Metadata]\nTitle:a\n[General]\nMode:3\n[Metadata]\nArtist:b\nTitle:c\n",
        "Mode=3\nTitle=c\nArtist=b\n"},
    {"HeaderNeedsBothBrackets", "[Metadata]\n[Events\n", "", "[Metadata] Unknown key [Events"},

    // Keys and values
    {"BlankLineIsAKey", "[General]\n \n", "", "[General] Unknown key  "},
    {"BlankBeforeColonBelongsToTheKey", "[Metadata]\nTitle :abc\n", "", "[Metadata] Unknown key Title "},
    {"KeysAreCaseSensitive", "[Difficulty]\ncirclesize:4\n", "", "[Difficulty] Unknown key circlesize"},
    {"ValueAfterColon", "[Metadata]\nTitle:abc\n", "Title=abc\n"},
    {"BlanksAfterColonAreDropped", "[Metadata]\nTitle:   abc\n", "Title=abc\n"},
    {"TrailingBlanksAreKept", "[Metadata]\nTitle:abc  \n", "Title=abc  \n"},
    {"TabAfterColonIsKept", "[Metadata]\nTitle:\tabc\n", "Title=\tabc\n"},
    {"LaterColonsBelongToTheValue", "[Metadata]\nSource:a: b\n", "Source=a: b\n"},
    {"KeyWithoutColonIsItsOwnValue", "[General]\nAudioFilename\n", "AudioFilename=AudioFilename\n"},
    {"LastRepeatedKeyWins", "[Metadata]\nTitle:a\nTitle:b\n", "Title=b\n"},
    {"EveryGeneralKey",
        "[General]\nAudioFilename: audio.mp3\nAudioLeadIn: -500\nPreviewTime: 12000\nCountdown: 2\n"
        "SampleSet: Soft\nStackLeniency: 0.7\nMode: 3\nLetterboxInBreaks: 1\nSpecialStyle: 1\n"
        "WidescreenStoryboard: 1\n",
        "AudioFilename=audio.mp3\nAudioLeadIn=-500\nPreviewTime=12000\nCountdown=1\nSampleSet=Soft\n"
        "StackLeniency=0.7\nMode=3\nLetterboxInBreaks=1\nSpecialStyle=1\nWidescreenStoryboard=1\n"},
    {"EveryEditorKey",
        "[Editor]\nBookmarks: 100,200\nDistanceSpacing: 1.2\nBeatDivisor: 4\nGridSize: 32\nTimelineZoom: 2.5\n",
        "Bookmarks=100,200\nDistanceSpacing=1.2\nBeatDivisor=4\nGridSize=32\nTimelineZoom=2.5\n"},
    {"EveryMetadataKey",
        "[Metadata]\nTitle:T\nTitleUnicode:TU\nArtist:A\nArtistUnicode:AU\nCreator:C\nVersion:V\n"
        "Source:S\nTags:x y\nBeatmapID:123\nBeatmapSetID:456\n",
        "Title=T\nTitleUnicode=TU\nArtist=A\nArtistUnicode=AU\nCreator=C\nVersion=V\nSource=S\n"
        "Tags=[x][y]\nBeatmapID=123\nBeatmapSetID=456\n"},
    {"EveryDifficultyKey",
        "[Difficulty]\nHPDrainRate:8\nCircleSize:7\nOverallDifficulty:8.5\nApproachRate:5\n"
        "SliderMultiplier:1.4\nSliderTickRate:1\n",
        "HPDrainRate=8\nCircleSize=7\nOverallDifficulty=8.5\nHasOverallDifficulty=1\nApproachRate=5\n"
        "SliderMultiplier=1.4\nSliderTickRate=1\n"},
    // Given as 0, it is told apart from missing, which the game plays at 5.
    {"OverallDifficultyZeroIsGiven", "[Difficulty]\nOverallDifficulty:0\n", "HasOverallDifficulty=1\n"},
    {"GeneralKeysTheModelDoesNotHoldAreIgnored",
        "[General]\nAudioHash: 0123abcd\nStoryFireInFront: 0\nUseSkinSprites: 1\nAlwaysShowPlayfield: 0\n"
        "OverlayPosition: Above\nSkinPreference:Default\nEpilepsyWarning: 1\nCountdownOffset: 2\n"
        "SamplesMatchPlaybackRate: 1\nEditorBookmarks: 1,2\nEditorDistanceSpacing: 1.5\nMode: 3\n",
        "Mode=3\n"},
    {"IgnoredKeysBelongToGeneralOnly", "[Editor]\nEpilepsyWarning: 1\n", "", "[Editor] Unknown key EpilepsyWarning"},
    {"UnknownGeneralKey", "[General]\nMode: 3\nFoo: 1\nCountdown: 1\n", "Mode=3\n", "[General] Unknown key Foo"},
    {"UnknownEditorKey", "[Editor]\nBookMarks: 1\n", "", "[Editor] Unknown key BookMarks"},
    {"UnknownMetadataKey", "[Metadata]\nTitle:a\nAlbum:b\n", "Title=a\n", "[Metadata] Unknown key Album"},
    {"UnknownDifficultyKey", "[Difficulty]\nSpeed:2\n", "", "[Difficulty] Unknown key Speed"},
    {"EmptyBookmarksGiveOneZero", "[Editor]\nBookmarks:\n", "Bookmarks=0\n"},
    {"BookmarksAppend", "[Editor]\nBookmarks: 100,200\nBookmarks:-300\n", "Bookmarks=100,200,-300\n"},
    {"TagsKeepEmptyPieces", "[Metadata]\nTags:a  b\n", "Tags=[a][][b]\n"},
    {"QuotedTagsStayTogether", "[Metadata]\nTags:a \"b c\"\n", "Tags=[a][\"b c\"]\n"},
    {"TagsReplace", "[Metadata]\nTags:a b\nTags:c\n", "Tags=[c]\n"},
    {"NumberFollowedByBlank", "[General]\nMode: 3 \n", "Mode=3\n"},
    {"TextReadsAsZero", "[General]\nMode:x\nAudioLeadIn: 5\nAudioLeadIn: x\n", ""},
    {"NumberStopsAtALetter", "[General]\nAudioLeadIn:12abc\n", "AudioLeadIn=12\n"},
    {"NarrowingKeepsLowBits", "[General]\nMode:259\nAudioLeadIn:4294967297\n", "AudioLeadIn=1\nMode=3\n"},
    {"MinusOneIntoUnsigned", "[Metadata]\nBeatmapID:-1\n", "BeatmapID=4294967295\n"},
    {"FlagsAreAnyNonZeroNumber", "[General]\nCountdown:-1\nSpecialStyle:0.5\nLetterboxInBreaks:256\n",
        "Countdown=1\nLetterboxInBreaks=1\n"},

    // Events
    {"Background", "[Events]\n0,0,\"bg.jpg\",0,0\n", "Event 0,0,\"bg.jpg\",0,0\n"},
    {"BackgroundWithCommaInQuotes", "[Events]\n0,0,\"bg, night.jpg\",0,0\n", "Event 0,0,\"bg, night.jpg\",0,0\n"},
    {"BackgroundWithoutQuotes", "[Events]\n0,100,bg.jpg,1,2\n", "Event 0,0,\"bg.jpg\",0,0\n"},
    {"BackgroundWithTooFewFields", "[Events]\n0,0,bg.jpg\n", "", "[Events] Background: Syntax error"},
    {"BackgroundWithUnclosedQuote", "[Events]\n0,0,\"bg.jpg,0,0\n", "", "[Events] Background: Syntax error"},
    {"Video", "[Events]\nVideo,-500,\"intro.avi\"\n", "Event Video,-500,\"intro.avi\"\n"},
    {"VideoNameStrippedBlindly", "[Events]\nVideo,0,\"ab\n", "Event Video,0,\"a\"\n"},
    {"VideoWithOffsets", "[Events]\nVideo,500,v.avi,0,0\n", "", "[Events] Video: Syntax error"},
    {"SoundEffect", "[Events]\nSample,1000,3,\"hit.wav\",70\n", "Event Sample,1000,3,\"hit.wav\",70\n"},
    {"SoundEffectNarrowing", "[Events]\nSample,4294967295,257,x.wav,300\n", "Event Sample,-1,1,\"x.wav\",44\n"},
    {"SoundEffectWithoutVolume", "[Events]\nSample,1000,0,hit.wav\n", "", "[Events] Sound effect: Syntax error"},
    {"SampleAloneIsASoundEffect", "[Events]\nSample\n", "", "[Events] Sound effect: Syntax error"},
    {"OtherEventsAreIgnored",
        "[Events]\n1,0,v.avi\n2,1000,2000\nBreak,1,2\nSprite,Foreground,Centre,\"a.png\",320,240\n"
        " F,0,0,1000,1\nsample,1,2,3,4\nVideos,1\n00,0,x,0,0\n",
        ""},
    {"EventsKeepFileOrder", "[Events]\nSample,5,0,b.wav,100\n0,0,a.jpg,0,0\nVideo,1,c.avi\n",
        "Event Sample,5,0,\"b.wav\",100\nEvent 0,0,\"a.jpg\",0,0\nEvent Video,1,\"c.avi\"\n"},

    // Timing points
    {"UninheritedTimingPoint", "[TimingPoints]\n0,333.333,4,1,0,100,1,0\n",
        "TimingPoint 0 beat=333.333 meter=4 set=1 index=0 volume=100\n"},
    {"InheritedKiaiTimingPoint", "[TimingPoints]\n1000,-50,4,2,1,60,0,1\n",
        "TimingPoint 1000 beat=-50 meter=4 set=2 index=1 volume=60 inherited kiai\n"},
    {"TimingPointNarrowing", "[TimingPoints]\n-1,1e3,65540,258,-1,300,2,3\n",
        "TimingPoint -1 beat=1000 meter=4 set=2 index=255 volume=44 kiai\n"},
    {"TimingPointEffects", "[TimingPoints]\n0,500,4,1,0,100,1,8\n500,500,4,1,0,100,1,9\n",
        "TimingPoint 0 beat=500 meter=4 set=1 index=0 volume=100 kiai omit-first-bar-line\n"
        "TimingPoint 500 beat=500 meter=4 set=1 index=0 volume=100 kiai omit-first-bar-line\n"},
    {"TimingPointWithSevenFields", "[TimingPoints]\n0,500,4,1,0,100,1\n", "",
        "[TimingPoints] Syntax error"},
    {"TimingPointWithNineFields", "[TimingPoints]\n0,500,4,1,0,100,1,0\n0,500,4,1,0,100,1,0,0\n",
        "TimingPoint 0 beat=500 meter=4 set=1 index=0 volume=100\n", "[TimingPoints] Syntax error"},

    // Hit objects
    {"Circle", "[HitObjects]\n64,192,1000,1,0,0:0:0:0:\n", "HitObject 64,192,1000,1,0,0:0:0:0:\n"},
    {"CircleWithNewCombo", "[HitObjects]\n64,192,1000,5,2,0:0:0:0:\n", "HitObject 64,192,1000,5,2,0:0:0:0:\n"},
    {"HigherTypeBitsAreIgnored", "[HitObjects]\n64,192,1000,257,0,0:0:0:0:\n", "HitObject 64,192,1000,1,0,0:0:0:0:\n"},
    {"CircleWithoutExtras", "[HitObjects]\n64,192,1000,1,0\n", "HitObject 64,192,1000,1,0,0:0:0:0:\n"},
    {"LastFieldNamesTheSample", "[HitObjects]\n64,192,1000,1,2\n", "HitObject 64,192,1000,1,2,0:0:0:0:2\n"},
    {"CircleWithSample", "[HitObjects]\n64,192,1000,1,0,0:0:0:70:kick.wav\n",
        "HitObject 64,192,1000,1,0,0:0:0:0:kick.wav\n"},
    {"SampleKeepsItsQuotes", "[HitObjects]\n64,192,1000,1,0,0:0:0:70:\"a,b.wav\"\n",
        "HitObject 64,192,1000,1,0,0:0:0:0:\"a,b.wav\"\n"},
    {"CoordinatesNarrowTo16Bits", "[HitObjects]\n-1,65537,-2000,1,264,0:0:0:0:\n",
        "HitObject 65535,1,-2000,1,8,0:0:0:0:\n"},
    {"Hold", "[HitObjects]\n64,192,1000,128,0,1500:0:0:0:70:kick.wav\n",
        "HitObject 64,192,1000,128,0,1500:0:0:0:0:kick.wav\n"},
    {"HoldSampleWithAColonInQuotes", "[HitObjects]\n64,192,1000,128,0,1500:0:0:0:70:\"a:b.wav\"\n",
        "HitObject 64,192,1000,128,0,1500:0:0:0:0:\"a:b.wav\"\n"},
    {"HoldWithoutSample", "[HitObjects]\n448,192,1000,132,2,1500:0:0:0:0:\n",
        "HitObject 448,192,1000,132,2,1500:0:0:0:0:\n"},
    {"HoldWithoutExtrasTakesTheLastField", "[HitObjects]\n64,192,1000,128,0\n",
        "HitObject 64,192,1000,128,0,0:0:0:0:0:\n"},
    {"Spinner", "[HitObjects]\n256,192,1000,12,0,3000,0:0:0:0:\n", "HitObject 256,192,1000,12,0,3000,0:0:0:0:\n"},
    {"SpinnerWithoutEndTime", "[HitObjects]\n256,192,1000,8,0\n", "", "[HitObjects] Syntax error"},
    {"Slider", "[HitObjects]\n100,100,1000,2,0,B|150:100|200:100,1,100,2|0,0:0|0:0,0:0:0:0:\n",
        "HitObject 100,100,1000,2,0,B|150:100|200:100,2,100,2|0,0:0|0:0,0:0:0:0:\n"},
    {"SliderWithoutInnerNodes", "[HitObjects]\n0,0,1000,6,0,L|200:100,1,12.5,4,0:0|0:0,0:0:0:0:x.wav\n",
        "HitObject 0,0,1000,6,0,L|200:100,1,12.5,4,0:0|0:0,0:0:0:0:x.wav\n"},
    {"LinearSliderKeepsItsNodes", "[HitObjects]\n0,0,0,2,0,L|1:2|3:4,1,5,6|7,0:0|0:0,0:0:0:0:\n",
        "HitObject 0,0,0,2,0,L|3:4,1,5,7,0:0|0:0,0:0:0:0: nodes 1:2/6\n"},
    {"SliderWithFewerEdgeSounds", "[HitObjects]\n0,0,0,2,0,P|1:2|3:4|5:6,1,5,9,0:0|0:0,0:0:0:0:\n",
        "HitObject 0,0,0,2,0,P|1:2|3:4|5:6,3,5,0|0|9,0:0|0:0,0:0:0:0:\n"},
    {"SliderWithEmptyCurveLetter", "[HitObjects]\n0,0,0,2,0,|1:2,1,5,0,0:0|0:0,0:0:0:0:\n",
        "HitObject 0,0,0,2,0,\0|1:2,1,5,0,0:0|0:0,0:0:0:0:\n"sv},
    // Older versions write no edge sounds.
    {"SliderWithEightFields", "[HitObjects]\n0,0,0,2,0,B|1:2,1,5\n", "HitObject 0,0,0,2,0,B|1:2,1,5,0,0:0|0:0,0:0:0:0:\n"},
    // Where the line stops before its hit-sample field, its last field names no sample: a
    // length, edge sounds or an end time is no file name.
    {"SliderEndingInEdgeSounds", "[HitObjects]\n0,0,0,2,0,B|1:2,1,5,4\n", "HitObject 0,0,0,2,0,B|1:2,1,5,4,0:0|0:0,0:0:0:0:\n"},
    {"SliderWithSample", "[HitObjects]\n0,0,0,2,0,B|1:2,1,5,4,0:0|0:0,0:0:0:0:s.wav\n",
        "HitObject 0,0,0,2,0,B|1:2,1,5,4,0:0|0:0,0:0:0:0:s.wav\n"},
    {"HoldEndingInItsEndTime", "[HitObjects]\n36,192,4000,128,0,4500\n", "HitObject 36,192,4000,128,0,4500:0:0:0:0:\n"},
    {"SpinnerEndingInItsEndTime", "[HitObjects]\n256,192,1000,8,0,3000\n", "HitObject 256,192,1000,8,0,3000,0:0:0:0:\n"},
    {"SliderWithSevenFields", "[HitObjects]\n0,0,0,2,0,B|1:2,1\n", "", "[HitObjects] Syntax error"},
    {"SliderWithoutCurvePoints", "[HitObjects]\n0,0,0,2,0,B,1,5,0\n", "", "[HitObjects] Syntax error"},
    {"SliderPointWithoutColon", "[HitObjects]\n0,0,0,2,0,B|1:2|3,1,5,0\n", "", "[HitObjects] Syntax error"},
    {"SliderWithTooManyEdgeSounds", "[HitObjects]\n0,0,0,2,0,B|1:2|3:4,1,5,0|0|0,0:0|0:0,0:0:0:0:\n", "",
        "[HitObjects] Syntax error"},
    {"HitObjectWithFourFields", "[HitObjects]\n64,192,1000,1\n", "", "[HitObjects] Syntax error"},
    {"UnknownHitObjectType", "[HitObjects]\n64,192,1000,21,0\n", "", "[HitObjects] Unknown HitObject type: 21"},
    {"TypeZero", "[HitObjects]\n64,192,1000,x,0\n", "", "[HitObjects] Unknown HitObject type: 0"},
    {"UnknownTypeShowsLowBits", "[HitObjects]\n64,192,1000,277,0\n", "", "[HitObjects] Unknown HitObject type: 21"},
    {"FailingLineStoresNothing", "[HitObjects]\n1,2,3,1,0\n1,2,3,2,0,B|1:2|3,1,5,0\n1,2,3,1,0\n",
        "HitObject 1,2,3,1,0,0:0:0:0:\n", "[HitObjects] Syntax error"},
};

// Needs no members of its own; it gives the parameterized test a suite name and the row type that
// GetParam returns.
class OsuBeatmapReaderCase : public testing::TestWithParam<ReadCase> {};

TEST_P(OsuBeatmapReaderCase, ReadsOrRejects)
{
    const ReadCase& row = GetParam();
    std::istringstream stream{std::string(row.Input)};
    // Declared outside both branches so that it can still be described after a failed read. In
    // UnknownGeneralKey, Mode=3 from before the bad line must be there, and the Countdown after it
    // must not.
    OsuBeatmap beatmap;
    if (row.Failure.empty()) {
        OsuBeatmapReader()(stream, beatmap);
    } else {
        // The read runs inside the lambda, so the exception does not leave the test body and the
        // comparison below still takes place.
        OsuTest::ExpectMessage<OsuException>([&] { OsuBeatmapReader()(stream, beatmap); },
            MessagePrefix + std::string(row.Failure));
    }
    // Checked for failing rows too: lines before the bad one stay stored, and the bad one adds
    // nothing. FailingLineStoresNothing has a good circle on either side of a broken slider and
    // expects only the first circle.
    EXPECT_EQ(DescribeBeatmap(beatmap), row.Read);
}

// Without the lambda, the cases would be numbered by their position, and adding a row in the
// middle would rename those after it. ValuesIn copies the rows, but their views go on pointing at
// string literals, which live as long as the program.
INSTANTIATE_TEST_SUITE_P(Lines, OsuBeatmapReaderCase, testing::ValuesIn(ReadCases),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

TEST(OsuBeatmapReader, FormatVersionComesFromHeaderLines)
{
    // The expected values follow from position, not from the words of the line. "osu file format
    // v" is 17 characters long, and up to two characters after the 17th are read as the version.
    // Thus "Combo1 : 255,128,64" gives 64, and v99999 gives 99. A line of exactly 17 characters
    // leaves nothing to read and gives 0, one of 16 changes nothing, and 12 is what a new reader
    // starts with. Such lines count before the first section and in an unknown one, and the last
    // of them stands.
    const std::pair<std::string_view, std::uint16_t> cases[] = {
        {"osu file format v14\n[General]\n", 14},
        {"osu file format v7\r\n", 7},
        {"[General]\nMode: 3\n", 12},
        {"[Colours]\nCombo1 : 255,128,64\n", 64},
        {"0123456789abcdef\n", 12},   // 16 characters: no version in it
        {"0123456789abcdefg\n", 0},   // 17 characters: an empty version
        {"0123456789abcdefg9\n", 9},
        {"osu file format v14\n[Colours]\nosu file format v9\n", 9},
        {"osu file format v99999\n", 99},
    };
    for (const auto& [input, version] : cases) {
        // The braces matter: with parentheses, this line would declare a function named stream
        // that takes a parameter named input.
        std::istringstream stream{std::string(input)};
        OsuBeatmap beatmap;
        // A named reader, unlike the temporary in the table test, because FormatVersion is kept in
        // the reader and is looked at after the call. A new one for each case keeps a version from
        // passing on to the next.
        OsuBeatmapReader reader;
        reader(stream, beatmap);
        EXPECT_EQ(reader.FormatVersion, version) << input;
    }
}

// A byte-order mark would otherwise hide the header on the first line, and with it the section.
TEST(OsuBeatmapReader, ByteOrderMarkBeforeTheFirstLineIsDropped)
{
    // In the last row the three bytes become part of the key, so the line holds an unknown key and
    // Title stays unset. In the first row, a mark left in place would keep [Metadata] from being
    // seen as a header, and the title would be skipped as a line outside any section.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\xEF\xBB\xBF[Metadata]\nTitle:a\n", "Title=a\n"},
        {"\xEF\xBB\xBFosu file format v14\n[Metadata]\nTitle:a\n", "Title=a\n"},
        // Only at the very start: elsewhere the bytes belong to the line.
        {"[Metadata]\n\xEF\xBB\xBFTitle:a\n", ""},
    };
    for (const auto& [input, read] : cases) {
        std::istringstream stream{std::string(input)};
        OsuBeatmap beatmap;
        // The last row makes the reader throw. The exception is dropped here because only what was
        // stored is of interest; an unexpected failure in another row would still show as a
        // missing title.
        try {
            OsuBeatmapReader()(stream, beatmap);
        } catch (const OsuException&) {
        }
        EXPECT_EQ(DescribeBeatmap(beatmap), read) << input;
    }
}

TEST(OsuBeatmapReader, ReadsTheStreamToItsEnd)
{
    std::istringstream stream("[Metadata]\nTitle:a\n");
    OsuBeatmap beatmap;
    // The reader hands back the stream it was given, as stream extraction does, which the
    // comparison of addresses confirms.
    std::istream& returned = OsuBeatmapReader()(stream, beatmap);
    EXPECT_EQ(&returned, &stream);
    // Both bits are expected, since a getline loop also ends by trying to read one line more than
    // there is. Callers therefore cannot take fail() after a read as a sign of bad input.
    EXPECT_TRUE(stream.eof());
    EXPECT_TRUE(stream.fail());
}

// A second read starts from a fresh beatmap; only the format version carries over.
TEST(OsuBeatmapReader, SecondReadStartsAfresh)
{
    OsuBeatmapReader reader;
    OsuBeatmap beatmap;
    std::istringstream first("osu file format v14\n[Metadata]\nTitle:a\n[HitObjects]\n1,2,3,1,0\n");
    reader(first, beatmap);
    // Has no version line, so the 14 checked below can only come from the first read; a new reader
    // would report 12. The title and the circle of the first input must be gone, although the same
    // beatmap object is passed again.
    std::istringstream second("[Metadata]\nArtist:b\n");
    reader(second, beatmap);
    EXPECT_EQ(DescribeBeatmap(beatmap), "Artist=b\n");
    EXPECT_EQ(reader.FormatVersion, 14);
}

TEST(OsuBeatmapReader, SampleFileIsNullWithoutAName)
{
    // Three circles that differ only in the last part of the sample field: empty, "0" and "a".
    // Both the empty part and "0" stand for no name.
    std::istringstream stream("[HitObjects]\n1,2,3,1,0,0:0:0:0:\n1,2,3,1,0,0:0:0:0:0\n1,2,3,1,0,0:0:0:0:a\n");
    OsuBeatmap beatmap;
    OsuBeatmapReader()(stream, beatmap);
    // ASSERT and not EXPECT, because the lines below index the list and would go past its end if
    // an object were missing.
    ASSERT_EQ(beatmap.HitObjects.size(), 3u);
    EXPECT_EQ(beatmap.HitObjects[0]->SampleFilename, nullptr);
    EXPECT_EQ(beatmap.HitObjects[1]->SampleFilename, nullptr);
    // Stops the test before the next line would dereference a null pointer.
    ASSERT_NE(beatmap.HitObjects[2]->SampleFilename, nullptr);
    EXPECT_EQ(*beatmap.HitObjects[2]->SampleFilename, "a");
}

// Objects are kept together, but each one lives as long as anything holds it: past its
// beatmap, past a second read into that beatmap, and past the reader (the sanitizer build
// reports any use after free). Enough objects of each kind fill several blocks.
TEST(OsuBeatmapReader, ObjectsOutliveTheirBeatmap)
{
    std::string text = "[HitObjects]\n";
    // Each turn writes a circle, a hold, a spinner and a slider, in that order, all starting at
    // time i. The object at index n therefore has the time n / 4, and n % 4 tells its kind, which
    // is how the indices below are chosen.
    for (int i = 0; i < 3000; ++i)
        text += "64,192," + std::to_string(i) + ",1,0\n" + "64,192," + std::to_string(i) + ",128,0," +
                std::to_string(i + 5) + ":0:0:0:0:\n" + "256,192," + std::to_string(i) + ",8,0," +
                std::to_string(i + 9) + "\n" + "0,0," + std::to_string(i) + ",2,0,L|5:6,1,70\n";
    // Declared outside the inner block so that these pointers are the last owners once the reader
    // and the beatmap are destroyed at its end.
    std::vector<std::shared_ptr<Osu::OsuHitObject>> kept;
    {
        OsuBeatmapReader reader;
        OsuBeatmap beatmap;
        std::istringstream stream(text);
        reader(stream, beatmap);
        ASSERT_EQ(beatmap.HitObjects.size(), 12000u);
        // One object of each kind, spread over the list: index 0 is the first circle, 5001 = 4 *
        // 1250 + 1 the hold at 1250, 10002 = 4 * 2500 + 2 the spinner at 2500, and the last,
        // 11999, the slider at 2999.
        kept = {beatmap.HitObjects.front(), beatmap.HitObjects[5001], beatmap.HitObjects[10002],
                beatmap.HitObjects.back()};
        // Reading again replaces the beatmap's list, which drops its share in the 12000 objects
        // while the reader and the beatmap both still exist. The end of the block then removes
        // those two as well.
        std::istringstream again("[HitObjects]\n1,2,3,1,0\n");
        reader(again, beatmap);
        ASSERT_EQ(beatmap.HitObjects.size(), 1u);
    }
    // ToString reads the fields of each object, so memory given back too early would be touched
    // here. The end times confirm that the right objects were kept: the hold ends at 1250 + 5 =
    // 1255 and the spinner at 2500 + 9 = 2509.
    EXPECT_EQ(kept[0]->ToString(), "64,192,0,1,0,0:0:0:0:");
    EXPECT_EQ(kept[1]->ToString(), "64,192,1250,128,0,1255:0:0:0:0:");
    EXPECT_EQ(kept[2]->ToString(), "256,192,2500,8,0,2509,0:0:0:0:");
    EXPECT_EQ(kept[3]->ToString(), "0,0,2999,2,0,L|5:6,1,70,0,0:0|0:0,0:0:0:0:");
}

} // namespace
