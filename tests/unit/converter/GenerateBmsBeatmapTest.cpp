/*
 * Checks the step that turns placed notes and the tempo, sound and picture lists into a chart. A
 * note's position is a measure number plus a fraction; the fraction picks a slot in the grid, and
 * the notes of a measure come out as its lines. The lists become tables numbered from 1, and the
 * header is filled from the beatmap and the settings. The tests cover these parts in turn, then
 * the inputs that must throw: positions without a valid measure and lists too long for
 * two-character ids.
 */
#include "bms/BmsException.h"
#include "converter/TscException.h"
#include "unit/converter/ConverterSupport.h"

#include <limits>

namespace {

using namespace ConverterTest;
using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

Tapscribe::TscConverterSettings GridOf(std::uint8_t gridSize)
{
    Tapscribe::TscConverterSettings settings;
    settings.MaxGridSize = gridSize;
    return settings;
}

// One 500 ms beat is 120 BPM, the same tempo as the single entry of the list that Chart passes
// along.
Osu::OsuBeatmap OnePoint()
{
    Osu::OsuBeatmap beatmap;
    beatmap.TimingPoints = {Uninherited(0, 500)};
    return beatmap;
}

Bms::BmsBeatmap Chart(const std::vector<Note>& notes, std::uint8_t gridSize = 192)
{
    return Steps::GenerateBmsBeatmap(GridOf(gridSize), OnePoint(), notes, {120}, {"song.ogg"}, {});
}

TEST(GenerateBmsBeatmap, MeasuresAndSlots)
{
    // The whole part of a position is the measure, and the fraction times the grid size, rounded
    // down, is the slot: 0.999 * 192 = 191.8 gives slot 191. Rounding to nearest would push such a
    // note over the measure line. In the row with four slots, 0.5 is slot 2 and 1.25 is slot 1 of
    // measure 1; measure 2 has no notes and so no line.
    const struct {
        const char* Name;
        std::vector<Note> Notes;
        std::uint8_t GridSize;
        Lines Expected;
    } cases[] = {
        {"no notes", {}, 192, {}},
        {"1.5 is slot 96 of measure 1", {Placed(11, 5, 1.5)}, 192, {"00111:0005"}},
        {"2.0 is slot 0 of measure 2", {Placed(11, 5, 2.0)}, 192, {"00211:05"}},
        {"0.999 is slot 191 of measure 0", {Placed(11, 5, 0.999)}, 192, {"00011:" + std::string(382, '0') + "05"}},
        {"a hair before a measure line stays in the slot before", {Placed(11, 5, 1.0 - 1e-12)}, 2, {"00011:0005"}},
        {"-0 is measure 0", {Placed(11, 5, -0.0)}, 192, {"00011:05"}},
        {"measure 999 is the last", {Placed(11, 5, 999.75)}, 4, {"99911:00000005"}},
        {"measure by measure, each line its own",
         {Placed(11, 5, 0.0), Placed(11, 6, 0.5), Placed(1, 1, 1.0), Placed(12, 7, 1.25), Placed(11, 8, 3.0)},
         4,
         {"00011:0506", "00101:01", "00112:00070000", "00311:08"}},
        {"one slot a measure: the last note of a channel stays, every sound keeps a lane",
         {Placed(1, 1, 0.1), Placed(11, 5, 0.2), Placed(1, 2, 0.3), Placed(11, 6, 0.9)},
         1,
         {"00001:01", "00001:02", "00011:06"}},
        {"a long note within one slot leaves one entry", {Placed(51, 5, 0.5), Placed(51, 5, 0.501)}, 192,
         {"00051:0005"}},
        {"three sounds in one slot: three lanes in list order",
         {Placed(1, 3, 0.0), Placed(1, 1, 0.0), Placed(1, 2, 0.0)},
         192,
         {"00001:03", "00001:01", "00001:02"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainData(Chart(c.Notes, c.GridSize)), c.Expected) << c.Name;
}

TEST(GenerateBmsBeatmap, HeaderFields)
{
    Osu::OsuBeatmap beatmap;
    beatmap.Title = "Romanised";
    beatmap.TitleUnicode = "T\xC3\xADtulo";
    beatmap.Artist = "Someone";
    beatmap.ArtistUnicode = "Alguien";
    // Beat lengths of 400 and 500 ms are 150 and 120 BPM, so the first point's tempo stands second
    // in the ascending list below. This tells the start tempo apart from the first list entry.
    beatmap.TimingPoints = {Uninherited(0, 400), Uninherited(10, 500)};
    // The video comes first and a second background follows, so neither the first event nor the
    // last background can pass for the stage file.
    beatmap.Events = {Video(0, "v.avi"), Background("first.jpg"), Background("second.jpg")};
    const auto chart = Steps::GenerateBmsBeatmap(GridOf(192), beatmap, {}, {120, 150}, {"song.ogg"}, {"v.avi"});
    EXPECT_EQ(chart.Artist, "Alguien");
    EXPECT_EQ(chart.Title, "T\xC3\xADtulo");
    EXPECT_EQ(chart.Bpm, 150.0); // the first timing point's, not the table's first
    EXPECT_EQ(chart.LnType, 1);
    EXPECT_EQ(chart.StageFile, "first.jpg");
    EXPECT_EQ(chart.Player, 1);
    EXPECT_EQ(chart.Genre, "");
    EXPECT_EQ(chart.Rank, 3);
    EXPECT_EQ(chart.LnObj.ToString(), "ZZ");
    EXPECT_TRUE(chart.DataUnits.empty());
}

TEST(GenerateBmsBeatmap, DefinitionsNumberedFromOne)
{
    Names wavs;
    // Forty names go past the ids that one digit can show. Ids count in base 36: 36 is written
    // "10" and 40 is "14", the largest key and so the last in the map.
    for (int i = 0; i < 40; ++i)
        wavs.push_back("w" + std::to_string(100 + i) + ".wav");
    const auto chart = Steps::GenerateBmsBeatmap(GridOf(192), OnePoint(), {}, {90, 120}, wavs, {"a.avi", "b.avi"});
    EXPECT_EQ(chart.Bpms, (std::map<Bms::BmsReferenceId, double>{{Id(1), 90}, {Id(2), 120}}));
    ASSERT_EQ(chart.Wavs.size(), 40u);
    EXPECT_EQ(chart.Wavs.at(Id(1)), "w100.wav");
    EXPECT_EQ(chart.Wavs.at(Id(36)), "w135.wav"); // id "10"
    EXPECT_EQ(chart.Wavs.rbegin()->first.ToString(), "14");
    EXPECT_EQ(chart.Bmps, (std::map<Bms::BmsReferenceId, std::string>{{Id(1), "a.avi"}, {Id(2), "b.avi"}}));
}

TEST(GenerateBmsBeatmap, SwitchesInTheHeaderAndTables)
{
    Osu::OsuBeatmap beatmap = OnePoint();
    beatmap.Events = {Background("bg.jpg"), Video(0, "v.avi")};
    Tapscribe::TscConverterSettings settings;
    settings.UseTimingPoints = false;
    settings.Bpm = 137.5;
    // This switch drops the picture table although a name is passed in, but the background image
    // still becomes the stage file.
    settings.UseBga = false;
    const auto chart = Steps::GenerateBmsBeatmap(settings, beatmap, {}, {}, {"song.ogg"}, {"v.avi"});
    EXPECT_EQ(chart.Bpm, 137.5);
    EXPECT_TRUE(chart.Bpms.empty());
    EXPECT_TRUE(chart.Bmps.empty());
    EXPECT_EQ(chart.StageFile, "bg.jpg");
    EXPECT_EQ(chart.Wavs.size(), 1u);
}

TEST(GenerateBmsBeatmap, PositionsThatNameNoMeasure)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::string notFinite = "in " + BmsBeatmapSignature + ": Note position is not a finite number";
    // A measure is reported by its true number where a 16-bit cast would hide it: 70000 - 65536 =
    // 4464. Positions below 0 are reported as 65535 however far before the chart they lie. -1e-9
    // is there because cutting off the fraction would give measure 0, where rounding down gives
    // -1.
    const struct {
        const char* Name;
        double Position;
        std::string Message;
    } cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), notFinite},
        {"infinity", infinity, notFinite},
        {"minus infinity", -infinity, notFinite},
        {"measure 1000", 1000.0, SectionIdRange("1000")},
        {"measure 65535", 65535.5, SectionIdRange("65535")},
        {"measure 65536 would wrap to 0", 65536.25, SectionIdRange("65536")},
        {"measure 70000 would wrap to 4464", 70000.5, SectionIdRange("70000")},
        {"beyond every integer type", 1e20, SectionIdRange("100000000000000000000")},
        {"just before the chart", -1e-9, SectionIdRange("65535")},
        {"far before the chart", -3.5, SectionIdRange("65535")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The exception type is a template argument and can't come from the table, so the message
        // chooses the branch. The valid note at 0.0 goes first, so the bad position is not the
        // first one handled.
        if (c.Message == notFinite)
            ExpectMessage<Tapscribe::TscException>([&] { Chart({Placed(11, 5, 0.0), Placed(11, 5, c.Position)}); },
                                                   c.Message);
        else
            ExpectMessage<Bms::BmsException>([&] { Chart({Placed(11, 5, 0.0), Placed(11, 5, c.Position)}); },
                                             c.Message);
    }
}

TEST(GenerateBmsBeatmap, TooManyDefinitions)
{
    std::vector<double> bpms; // distinct and ascending, as the BPM step makes them
    // Two base-36 digits end at ZZ = 35 * 36 + 35 = 1295, so the 1296th entry is the first without
    // an id.
    for (int i = 0; i < 1296; ++i)
        bpms.push_back(100.0 + i);
    ExpectMessage<Bms::BmsException>(
        [&] { Steps::GenerateBmsBeatmap(GridOf(192), OnePoint(), {}, bpms, {"song.ogg"}, {}); },
        ReferenceIdRange("1296"));
    // The names are all equal, yet the list still overflows: ids go by place in the list, and
    // duplicates are not merged here.
    const Names names(1296, "x.wav");
    ExpectMessage<Bms::BmsException>(
        [&] { Steps::GenerateBmsBeatmap(GridOf(192), OnePoint(), {}, {120}, names, {}); }, ReferenceIdRange("1296"));
    ExpectMessage<Bms::BmsException>(
        [&] { Steps::GenerateBmsBeatmap(GridOf(192), OnePoint(), {}, {120}, {"song.ogg"}, names); },
        ReferenceIdRange("1296"));
    // With pictures switched off the same long list is never numbered, so nothing throws.
    Tapscribe::TscConverterSettings noBga = GridOf(192);
    noBga.UseBga = false;
    EXPECT_TRUE(Steps::GenerateBmsBeatmap(noBga, OnePoint(), {}, {120}, {"song.ogg"}, names).Bmps.empty());
}

} // namespace
