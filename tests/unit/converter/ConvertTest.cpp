#include "bms/BmsException.h"
#include "converter/TscException.h"
#include "unit/converter/ConverterSupport.h"

#include <iostream>
#include <limits>
#include <sstream>

namespace {

using namespace ConverterTest;
using Lines = std::vector<std::string>;

const std::string AllSteps = "Generating BPMs...\n"
                             "Generating WAVs...\n"
                             "Generating BMPs...\n"
                             "Generating notes...\n"
                             "Converting time to position...\n"
                             "Generating BMS beatmap...\n";

// What standard output had flushed by the end of one block; the stream is restored afterwards.
// Text written but never flushed does not count: a progress line must be out before its step.
class CaptureOutput {
public:
    CaptureOutput() : _Saved(std::cout.rdbuf(&_Buffer)) {}
    ~CaptureOutput() { std::cout.rdbuf(_Saved); }
    std::string Text() const { return _Buffer.Flushed; }

private:
    struct Buffer : std::stringbuf {
        int sync() override
        {
            Flushed = str();
            return 0;
        }
        std::string Flushed;
    };

    Buffer _Buffer;
    std::streambuf* _Saved;
};

Tapscribe::TscConverterSettings FourKeys()
{
    Tapscribe::TscConverterSettings settings = KeySettings({11, 12, 13, 14});
    settings.Offset = 0.5;
    return settings;
}

// 4 keys at 120 BPM: one measure lasts 2000 ms, one slot of 192 about 10.4 ms.
Osu::OsuBeatmap FourKeyMap()
{
    Osu::OsuBeatmap beatmap = KeysAt120(4);
    beatmap.TitleUnicode = "Song";
    beatmap.ArtistUnicode = "Someone";
    return beatmap;
}

// Converts, expecting failure with `message`; returns what was printed.
template <class Exception>
std::string Failing(const Tapscribe::TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap,
                    const std::string& message)
{
    CaptureOutput output;
    ExpectMessage<Exception>([&] { Tapscribe::TscConverter(settings).Convert(beatmap); }, message);
    return output.Text();
}

TEST(Convert, WholeChart)
{
    Osu::OsuBeatmap beatmap = FourKeyMap();
    beatmap.AudioLeadIn = 1000;
    beatmap.TimingPoints.push_back(Uninherited(2000, 250));
    beatmap.Events = {Background("bg.jpg"), SoundEffect(500, "clap.wav")};
    beatmap.HitObjects = {Circle(64, 0, "k.wav"), Hold(192, 1000, 1500), Circle(448, 2500)};
    const Tapscribe::TscConverterSettings settings = FourKeys();
    Bms::BmsBeatmap chart;
    {
        CaptureOutput output;
        chart = Tapscribe::TscConverter(settings).Convert(beatmap);
        EXPECT_EQ(output.Text(), AllSteps);
    }
    EXPECT_EQ(chart.Title, "Song");
    EXPECT_EQ(chart.Bpm, 120.0);
    EXPECT_EQ(chart.StageFile, "bg.jpg");
    EXPECT_EQ(chart.Bpms, (std::map<Bms::BmsReferenceId, double>{{Id(1), 120}, {Id(2), 240}}));
    EXPECT_EQ(chart.Wavs.size(), 3u); // clap.wav, k.wav, song.ogg
    // The song starts with the first circle, not 1000 ms (the lead-in) later. Measure 0: the
    // sound effect at 500 ms is a quarter measure in, the hold lasts from slot 96 to 144; the
    // change to 240 BPM at 2000 ms opens measure 1, where 500 ms are half a measure.
    EXPECT_EQ(MainData(chart), (Lines{"00001:03010000", "00008:01", "00011:02", "00052:0000ZZZZ", "00108:02",
                                      "00114:00ZZ"}));
}

TEST(Convert, NoTimingPoints)
{
    const std::string message = "in " + BpmsSignature + ": First TimingPoint should be non-inherited";
    Osu::OsuBeatmap beatmap = FourKeyMap();
    beatmap.TimingPoints.clear();
    EXPECT_EQ(Failing<Tapscribe::TscException>(FourKeys(), beatmap, message), "Generating BPMs...\n");

    Tapscribe::TscConverterSettings settings = FourKeys();
    settings.UseTimingPoints = false;
    settings.Bpm = 120;
    settings.Meter = 4;
    CaptureOutput output;
    const auto chart = Tapscribe::TscConverter(settings).Convert(beatmap);
    EXPECT_EQ(output.Text(), AllSteps);
    EXPECT_TRUE(chart.Bpms.empty());
    EXPECT_EQ(MainData(chart), (Lines{"00001:01"}));
}

TEST(Convert, FailuresAfterTheStepsBegunSoFar)
{
    const std::string fourLines =
        "Generating BPMs...\nGenerating WAVs...\nGenerating BMPs...\nGenerating notes...\n";
    Osu::OsuBeatmap beatmap = FourKeyMap();
    Tapscribe::TscConverterSettings sevenKeys = FourKeys();
    sevenKeys.KeyCount = 7;
    EXPECT_EQ(Failing<Tapscribe::TscException>(sevenKeys, beatmap, "in " + NotesSignature + ": Key map size mismatched"),
              fourLines);

    beatmap = FourKeyMap();
    for (int i = 0; i < 1296; ++i)
        beatmap.TimingPoints.push_back(Uninherited(i + 1, 100.0 + i));
    EXPECT_EQ(Failing<Bms::BmsException>(FourKeys(), beatmap, ReferenceIdRange("1296")), fourLines);

    beatmap = FourKeyMap();
    for (int i = 0; i < 1295; ++i)
        beatmap.HitObjects.push_back(Circle(0, i, "k" + std::to_string(i) + ".wav")); // with the song: 1296
    EXPECT_EQ(Failing<Bms::BmsException>(FourKeys(), beatmap, ReferenceIdRange("1296")), fourLines);
}

TEST(Convert, ChartsThatCannotBeWritten)
{
    const std::string notFinite = "in " + BmsBeatmapSignature + ": Note position is not a finite number";
    const auto withPoint = [](Osu::OsuTimingPoint point) {
        Osu::OsuBeatmap beatmap = FourKeyMap();
        beatmap.TimingPoints = {point};
        beatmap.HitObjects = {Circle(0, 1000)};
        return beatmap;
    };
    const std::int32_t earliest = std::numeric_limits<std::int32_t>::min();
    Osu::OsuBeatmap farApart = FourKeyMap();
    farApart.TimingPoints = {Uninherited(earliest, 500)};
    farApart.HitObjects = {Circle(0, std::numeric_limits<std::int32_t>::max())};
    Osu::OsuBeatmap late = FourKeyMap();
    late.HitObjects = {Circle(0, 2001000)}; // 1000.5 measures after the song starts

    const struct {
        const char* Name;
        Osu::OsuBeatmap Beatmap;
        std::string Message;
    } cases[] = {
        {"meter 0", withPoint(Uninherited(0, 500, 0)), notFinite},
        {"zero beat length", withPoint(Uninherited(0, 0)), notFinite},
        {"a measure beyond 999", late, SectionIdRange("1000")},
        // The song at 0 ms lies 2^31 ms after the first timing point: 1073741.8 measures.
        {"times 2^31 ms apart", farApart, SectionIdRange("1073741")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Message == notFinite)
            EXPECT_EQ(Failing<Tapscribe::TscException>(FourKeys(), c.Beatmap, c.Message), AllSteps);
        else
            EXPECT_EQ(Failing<Bms::BmsException>(FourKeys(), c.Beatmap, c.Message), AllSteps);
    }
}

// Of two tempo changes at one time the later in the file governs and stays in the chart.
TEST(Convert, TwoTempoChangesAtOneTime)
{
    Osu::OsuBeatmap beatmap = FourKeyMap();
    beatmap.TimingPoints = {Uninherited(0, 500), Uninherited(1000, 500), Uninherited(1000, 250)};
    beatmap.HitObjects = {Circle(0, 1500)};
    const Tapscribe::TscConverterSettings settings = FourKeys();
    CaptureOutput output;
    const auto chart = Tapscribe::TscConverter(settings).Convert(beatmap);
    // At 240 BPM the circle lies 500 ms after the change at half a measure: measure 1, slot 0.
    EXPECT_EQ(MainData(chart), (Lines{"00001:01", "00008:0102", "00111:ZZ"}));
}

// Each measure plays Meter beats: a player needs a length line wherever that is not 4.
TEST(Convert, MeasureLengthsWhereTheMeterIsNot4)
{
    Osu::OsuBeatmap beatmap = FourKeyMap();
    beatmap.TimingPoints = {Uninherited(0, 500, 3)};
    beatmap.HitObjects = {Circle(0, 0), Circle(0, 4500)}; // 1500 ms a measure: measure 3
    CaptureOutput output;
    const auto chart = Tapscribe::TscConverter(FourKeys()).Convert(beatmap);
    EXPECT_EQ(MainData(chart), (Lines{"00001:01", "00002:0.75", "00008:01", "00011:ZZ", "00102:0.75", "00202:0.75",
                                      "00302:0.75", "00311:ZZ"}));
    EXPECT_EQ(chart.Bpms, (std::map<Bms::BmsReferenceId, double>{{Id(1), 120}}));
}

// A change to 3/4 halfway through a 4/4 measure: the rest of that measure (two chart beats)
// must last 750 ms, so it plays at 160 BPM; the next measure is 3/4 at 120 BPM again.
TEST(Convert, MeterChangeInsideAMeasure)
{
    Osu::OsuBeatmap beatmap = FourKeyMap();
    beatmap.TimingPoints = {Uninherited(0, 500, 4), Uninherited(3000, 500, 3), Uninherited(6750, 500, 5)};
    beatmap.HitObjects = {Circle(0, 0), Circle(0, 3750), Circle(0, 6750), Circle(0, 9250)};
    CaptureOutput output;
    const auto chart = Tapscribe::TscConverter(FourKeys()).Convert(beatmap);
    EXPECT_EQ(chart.Bpms, (std::map<Bms::BmsReferenceId, double>{{Id(1), 120}, {Id(2), 160}}));
    // 6750 ms opens measure 4: a change there brings 5/4 at its own tempo.
    EXPECT_EQ(MainData(chart), (Lines{"00001:01", "00008:01", "00011:ZZ", "00108:0002", "00202:0.75", "00208:01",
                                      "00211:ZZ", "00302:0.75", "00402:1.25", "00408:01", "00411:ZZ", "00502:1.25",
                                      "00511:ZZ"}));
}

// "00051:" and the ids at their slots in a measure of 192.
std::string LongNoteLine(const std::string& key, std::initializer_list<int> slots)
{
    std::string line = key + ":" + std::string(192 * 2, '0');
    for (int slot : slots)
        line.replace(6 + 2 * static_cast<std::size_t>(slot), 2, "ZZ");
    return line;
}

// A player pairs long notes in order; a release in the slot of the next press would break
// every later pair of the lane. At 120 BPM a slot lasts about 10.4 ms.
TEST(Convert, LongNotesStayPaired)
{
    const struct {
        const char* Name;
        std::vector<std::shared_ptr<Osu::OsuHitObject>> Objects;
        Lines MainData;
    } cases[] = {
        {"release in the slot of the next press moves one slot earlier", {Hold(0, 1000, 1500), Hold(0, 1500, 1750)},
         {"00001:01", "00008:01", LongNoteLine("00051", {96, 143, 144, 168})}},
        {"across a measure line", {Hold(0, 1000, 2000), Hold(0, 2000, 2500)},
         {"00001:01", "00008:01", LongNoteLine("00051", {96, 191}), "00151:ZZZZ0000"}},
        {"a hold shorter than a slot is a plain note", {Hold(0, 1000, 1004)}, {"00001:01", "00008:01", "00011:00ZZ"}},
        {"a hold that ends before it starts is a plain note", {Hold(0, 1000, 500)},
         {"00001:01", "00008:01", "00011:00ZZ"}},
        {"a hold shortened to one slot is a plain note, the next is kept", {Hold(0, 1000, 1010), Hold(0, 1010, 1500)},
         {"00001:01", "00008:01", "00011:00ZZ", LongNoteLine("00051", {97, 144})}},
    };
    for (const auto& c : cases) {
        Osu::OsuBeatmap beatmap = FourKeyMap();
        beatmap.HitObjects = c.Objects;
        CaptureOutput output;
        EXPECT_EQ(MainData(Tapscribe::TscConverter(FourKeys()).Convert(beatmap)), c.MainData) << c.Name;
    }
}

TEST(Convert, AConverterConvertsAgain)
{
    const Tapscribe::TscConverterSettings settings = FourKeys();
    const Tapscribe::TscConverter converter(settings);
    Osu::OsuBeatmap beatmap = FourKeyMap();
    beatmap.HitObjects = {Circle(0, 0)};
    CaptureOutput output;
    const auto first = MainData(converter.Convert(beatmap));
    EXPECT_EQ(MainData(converter.Convert(beatmap)), first);
    EXPECT_EQ(output.Text(), AllSteps + AllSteps);
}

} // namespace
