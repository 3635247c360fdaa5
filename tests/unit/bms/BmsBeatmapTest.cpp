#include "bms/BmsBeatmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bms::BmsBeatmap;
using Bms::BmsDecimalDataUnit;
using Bms::BmsIntegerListDataUnit;
using Bms::BmsReferenceId;
using Bms::BmsReferenceListDataUnit;
using Bms::BmsSectionId;

// The banners include the blank line after them, and the later two also the one before. What
// Between returns therefore starts at the first line of the field and leaves out the blank line
// that separates it from the next banner.
constexpr std::string_view HeaderBanner = "**********[HEADER FIELD]**********\n\n";
constexpr std::string_view DefinitionBanner = "\n********[DEFINATION FIELD]********\n\n";
constexpr std::string_view MainDataBanner = "\n*********[MAINDATA FIELD]*********\n\n";

// Two base-36 digits make an id: "0A" is 10, "10" is 36 and "ZZ" is 35 * 36 + 35 = 1295.
BmsReferenceId Id(const char* text) { return BmsReferenceId(std::string(text)); }

BmsSectionId Section(std::uint16_t value) { return BmsSectionId(value); }

// The text between two banners (or after the last), so that a test states one field whole.
std::string Between(const std::string& text, std::string_view from, std::string_view to)
{
    const std::size_t start = text.find(from);
    // A missing banner yields a text that names it, so the comparison fails with a readable
    // message instead of an exception from substr.
    if (start == std::string::npos)
        return "<no " + std::string(from) + ">";
    // An empty end marker means up to the end of the text.
    const std::size_t end = to.empty() ? text.size() : text.find(to, start);
    if (end == std::string::npos)
        return "<no " + std::string(to) + ">";
    return text.substr(start + from.size(), end - start - from.size());
}

std::string HeaderOf(const BmsBeatmap& chart) { return Between(chart.ToString(), HeaderBanner, DefinitionBanner); }
std::string DefinitionsOf(const BmsBeatmap& chart)
{
    return Between(chart.ToString(), DefinitionBanner, MainDataBanner);
}
std::string MainDataOf(const BmsBeatmap& chart) { return Between(chart.ToString(), MainDataBanner, ""); }

// Makes a unit whose ids are written one after another behind its key. An empty list is allowed
// and gives a line with nothing after the colon.
std::shared_ptr<BmsReferenceListDataUnit> References(std::uint16_t section, std::uint8_t channel,
                                                     const std::vector<const char*>& ids)
{
    auto unit = std::make_shared<BmsReferenceListDataUnit>(Section(section), channel);
    for (const char* id : ids)
        unit->List.push_back(Id(id));
    return unit;
}

TEST(BmsBeatmap, RendersTheExampleChart)
{
    BmsBeatmap chart;
    chart.Title = "Song";
    chart.Artist = "Someone";
    chart.Bpm = 150;
    chart.StageFile = "bg.jpg";
    chart.Wavs[Id("01")] = "song.mp3";
    chart.Bmps[Id("01")] = "intro.avi";
    chart.Bpms[Id("01")] = 150;
    chart.Bpms[Id("02")] = 300;
    chart.DataUnits.push_back(References(0, 1, {"01"}));
    // Printed as #00111: three digits of measure, two of channel, then the four ids without
    // separators.
    chart.DataUnits.push_back(References(1, 11, {"00", "ZZ", "00", "ZZ"}));
    // Channel 8 is padded to 08, and the line stays behind channel 11 because units aren't sorted.
    chart.DataUnits.push_back(References(1, 8, {"02"}));

    EXPECT_EQ(chart.ToString(), "**********[HEADER FIELD]**********\n"
                                "\n"
                                "#PLAYER 1\n"
                                "#GENRE \n"
                                "#TITLE Song\n"
                                "#SUBTITLE \n"
                                "#ARTIST Someone\n"
                                "#BPM 150\n"
                                "#PLAYLEVEL 0\n"
                                "#RANK 3\n"
                                "#TOTAL 0\n"
                                "#STAGEFILE bg.jpg\n"
                                "#LNTYPE 1\n"
                                "#DIFFICULTY 1\n"
                                "\n"
                                "********[DEFINATION FIELD]********\n"
                                "\n"
                                "#WAV01 song.mp3\n"
                                "\n"
                                "#BMP01 intro.avi\n"
                                "\n"
                                "#BPM01 150\n"
                                "#BPM02 300\n"
                                "\n"
                                "*********[MAINDATA FIELD]*********\n"
                                "\n"
                                "#00001:01\n"
                                "#00111:00ZZ00ZZ\n"
                                "#00108:02\n");
}

TEST(BmsBeatmap, RendersADefaultChart)
{
    const BmsBeatmap chart;
    // 1295 is "ZZ". The default is set although no #LNOBJ line appears below, as the default type
    // is 1.
    EXPECT_EQ(chart.LnObj.Value, 1295);
    // Text fields without a value keep their line, with a space after the key. The empty
    // definition groups still leave their separating blank lines, which explains the run of them
    // between the banners.
    EXPECT_EQ(chart.ToString(), "**********[HEADER FIELD]**********\n"
                                "\n"
                                "#PLAYER 1\n"
                                "#GENRE \n"
                                "#TITLE \n"
                                "#SUBTITLE \n"
                                "#ARTIST \n"
                                "#BPM 0\n"
                                "#PLAYLEVEL 0\n"
                                "#RANK 3\n"
                                "#TOTAL 0\n"
                                "#STAGEFILE \n"
                                "#LNTYPE 1\n"
                                "#DIFFICULTY 1\n"
                                "\n"
                                "********[DEFINATION FIELD]********\n"
                                "\n"
                                "\n"
                                "\n"
                                "\n"
                                "*********[MAINDATA FIELD]*********\n"
                                "\n");
}

TEST(BmsBeatmap, LongNoteObjectOnlyForTypeTwo)
{
    // The object is set in every case, so only the type decides whether its line appears. "0a"
    // comes out as "0A": an id is kept as a number and printed in capitals.
    const struct {
        std::uint8_t lnType;
        const char* lnObj;
        const char* lines;
    } cases[] = {
        {2, "ZZ", "#LNTYPE 2\n#LNOBJ ZZ\n#DIFFICULTY 1\n"},
        {2, "0a", "#LNTYPE 2\n#LNOBJ 0A\n#DIFFICULTY 1\n"},
        {1, "0A", "#LNTYPE 1\n#DIFFICULTY 1\n"},
        {3, "0A", "#LNTYPE 3\n#DIFFICULTY 1\n"},
    };
    for (const auto& c : cases) {
        BmsBeatmap chart;
        chart.LnType = c.lnType;
        chart.LnObj = std::string(c.lnObj);
        // Starts after the stage file line and runs to the end of the header, which also pins the
        // place of #LNOBJ between type and difficulty. The int makes a failure show the type as a
        // number rather than a character.
        EXPECT_EQ(Between(HeaderOf(chart), "#STAGEFILE \n", ""), c.lines) << int{c.lnType};
    }
}

// 8-bit fields are numbers, not characters; the 64-bit ones keep their sign or lack of one.
TEST(BmsBeatmap, HeaderNumbersAtTheirLimits)
{
    BmsBeatmap chart;
    chart.Player = 3;
    chart.Genre = "Trance";
    chart.Subtitle = "[Hard]";
    // The header keeps six significant digits, so this prints as 123.457. The same value in a #BPM
    // definition keeps all its digits.
    chart.Bpm = 123.456789;
    chart.PlayLevel = std::numeric_limits<std::int64_t>::min();
    chart.Rank = 255;
    chart.Total = std::numeric_limits<std::uint64_t>::max();
    chart.LnType = 0;
    // 65 is the code of "A", which would appear here if the 8-bit field were streamed as a
    // character.
    chart.Difficulty = 65;
    EXPECT_EQ(HeaderOf(chart), "#PLAYER 3\n"
                               "#GENRE Trance\n"
                               "#TITLE \n"
                               "#SUBTITLE [Hard]\n"
                               "#ARTIST \n"
                               "#BPM 123.457\n"
                               "#PLAYLEVEL -9223372036854775808\n"
                               "#RANK 255\n"
                               "#TOTAL 18446744073709551615\n"
                               "#STAGEFILE \n"
                               "#LNTYPE 0\n"
                               "#DIFFICULTY 65\n");
}

// The judge in percent has a line only when set, right after the rank a player may read instead.
TEST(BmsBeatmap, DefExRankOnlyWhenSet)
{
    BmsBeatmap chart;
    // The text is cut right behind the rank line, so the comparison also shows that nothing stands
    // between rank and total while the field is unset.
    EXPECT_EQ(Between(HeaderOf(chart), "#RANK 3\n", "#STAGEFILE"), "#TOTAL 0\n");
    chart.DefExRank = 68;
    EXPECT_EQ(Between(HeaderOf(chart), "#RANK 3\n", "#STAGEFILE"), "#DEFEXRANK 68\n#TOTAL 0\n");
}

TEST(BmsBeatmap, DefinitionsInIdOrderWithNamesUnchanged)
{
    BmsBeatmap chart;
    chart.Wavs[Id("0A")] = "kick.wav";
    chart.Wavs[Id("02")] = "my song (full).ogg";
    chart.Wavs[Id("10")] = " lead.wav";
    chart.Bmps[Id("ZZ")] = "last.png";
    chart.Bmps[Id("00")] = "first.png";
    chart.Bpms[Id("03")] = 1.0 / 3.0;
    chart.Bpms[Id("01")] = 123.456789;
    chart.Bpms[Id("02")] = 174.9999999;
    chart.Scrolls[Id("02")] = 1.0;
    chart.Scrolls[Id("01")] = 0.1;
    EXPECT_EQ(DefinitionsOf(chart), "#WAV02 my song (full).ogg\n"
                                    "#WAV0A kick.wav\n"
                                    "#WAV10  lead.wav\n"
                                    "\n"
                                    "#BMP00 first.png\n"
                                    "#BMPZZ last.png\n"
                                    "\n"
                                    "#BPM01 123.456789\n"
                                    "#BPM02 174.9999999\n"
                                    "#BPM03 0.333333333333333\n"
                                    "#SCROLL01 0.1\n"
                                    "#SCROLL02 1\n");
}

TEST(BmsBeatmap, MainDataOfEveryKind)
{
    BmsBeatmap chart;
    // Decimal units use the same 15 digits as the BPM definitions: 0.75 stays short and a third is
    // cut after fifteen threes.
    auto length = std::make_shared<BmsDecimalDataUnit>(Section(1), 2);
    length->Value = 0.75;
    chart.DataUnits.push_back(length);
    auto third = std::make_shared<BmsDecimalDataUnit>(Section(2), 2);
    third->Value = 1.0 / 3.0;
    chart.DataUnits.push_back(third);
    auto integers = std::make_shared<BmsIntegerListDataUnit>(Section(3), 4);
    // Integers are written as two hexadecimal digits, not in base 36 like ids: 10 is 0A, 255 is FF
    // and 16 is 10.
    integers->List = {0, 10, 255, 16};
    chart.DataUnits.push_back(integers);
    // The largest measure that fits three digits. The lower-case "0z" must come out in capitals.
    chart.DataUnits.push_back(References(999, 59, {"01", "00", "0z", "ZZ"}));
    // Empty lists of both kinds keep their key and colon, so no unit disappears from the output.
    chart.DataUnits.push_back(References(0, 11, {}));
    chart.DataUnits.push_back(std::make_shared<BmsIntegerListDataUnit>(Section(0), 4));
    EXPECT_EQ(MainDataOf(chart), "#00102:0.75\n"
                                 "#00202:0.333333333333333\n"
                                 "#00304:000AFF10\n"
                                 "#99959:0100" "0ZZZ\n"
                                 "#00011:\n"
                                 "#00004:\n");
}

// Units stay in list order, whatever their measures and channels.
TEST(BmsBeatmap, MainDataInListOrder)
{
    BmsBeatmap chart;
    chart.DataUnits.push_back(References(2, 11, {"02"}));
    chart.DataUnits.push_back(References(0, 1, {"01"}));
    chart.DataUnits.push_back(References(2, 1, {"03"}));
    // Same measure and channel as the unit before it, yet it must keep a line of its own: the two
    // are neither merged nor does one replace the other.
    chart.DataUnits.push_back(References(2, 1, {"00", "04"}));
    EXPECT_EQ(MainDataOf(chart), "#00211:02\n#00001:01\n#00201:03\n#00201:0004\n");
}

// A null pointer carries no line; a hand-set id past "ZZ" is written in full, not read past a table.
TEST(BmsBeatmap, MainDataSurvivesBrokenUnits)
{
    BmsBeatmap chart;
    chart.DataUnits.push_back(nullptr);
    auto unit = References(0, 11, {"01", "02", "03"});
    // 1296 is 36 * 36, the first value that needs three digits. It is written as 100, so the
    // payload is 01, 100 and 03 run together, and the neighbours stay whole.
    unit->List[1].Value = 1296;
    chart.DataUnits.push_back(unit);
    EXPECT_EQ(MainDataOf(chart), "#00011:0110003\n");
}

// Lists are written from words of four slots: a hand-set id past "ZZ" anywhere in a list, in
// any place of a word or after the last word, after empty and filled slots, is written in full,
// and so is every slot after it.
TEST(BmsBeatmap, HandSetIdsAnywhereInAList)
{
    const std::uint16_t values[] = {1, 1295, 1296, 256, 0x8000, 0xFFFF};
    for (std::size_t size = 1; size <= 11; ++size)
        for (std::size_t place = 0; place < size; ++place)
            for (const std::uint16_t value : values) {
                BmsBeatmap chart;
                auto unit = std::make_shared<BmsReferenceListDataUnit>(Section(0), 11);
                unit->List.assign(size, Id("00"));
                unit->List[place].Value = value;
                unit->List[size - 1 - place].Value = static_cast<std::uint16_t>(value - 1);
                std::string expected = "#00011:";
                for (const BmsReferenceId id : unit->List)
                    expected += id.ToString();
                chart.DataUnits.push_back(unit);
                EXPECT_EQ(MainDataOf(chart), expected + "\n") << size << " slots, " << value << " at " << place;
            }
}

// A line starts with its key in one piece where measure and channel have their usual widths;
// a channel above 99 or a measure set past 999 by hand keeps all its digits, and the line its
// "#" and ":".
TEST(BmsBeatmap, LineKeysOfEveryWidth)
{
    BmsBeatmap chart;
    chart.DataUnits.push_back(References(0, 0, {"01"}));
    chart.DataUnits.push_back(References(999, 99, {"02"}));
    chart.DataUnits.push_back(References(7, 100, {"03"}));
    BmsSectionId past = Section(0);
    past.Value = 1000;
    auto late = std::make_shared<BmsReferenceListDataUnit>(past, 11);
    late->List = {Id("04")};
    chart.DataUnits.push_back(late);
    chart.DataUnits.push_back(References(12, 255, {}));
    // The scroll channel has a letter name, at every measure width.
    chart.DataUnits.push_back(References(12, Bms::ScrollChannel, {"05"}));
    auto lateScroll = std::make_shared<BmsReferenceListDataUnit>(past, Bms::ScrollChannel);
    lateScroll->List = {Id("06")};
    chart.DataUnits.push_back(lateScroll);
    EXPECT_EQ(MainDataOf(chart),
              "#00000:01\n#99999:02\n#007100:03\n#100011:04\n#012255:\n#012SC:05\n#1000SC:06\n");
}

// Derives from the base alone, so it matches neither the decimal nor the list kinds.
struct UnknownUnit : Bms::BmsDataUnit {
    using BmsDataUnit::BmsDataUnit;
};

// Adds nothing to its parent. A check for the exact type would miss it, while a cast through the
// base finds the list.
struct TaggedReferenceList : BmsReferenceListDataUnit {
    using BmsReferenceListDataUnit::BmsReferenceListDataUnit;
};

// Kinds are told apart through the base: a type derived from a kind prints as that kind,
// and a unit of no kind keeps its key with an empty payload.
TEST(BmsBeatmap, MainDataOfDerivedAndUnknownKinds)
{
    BmsBeatmap chart;
    auto tagged = std::make_shared<TaggedReferenceList>(Section(4), 12);
    tagged->List = {Id("00"), Id("0B")};
    chart.DataUnits.push_back(tagged);
    // No payload can be known for this unit, but its measure and channel come from the base and
    // must still be printed.
    chart.DataUnits.push_back(std::make_shared<UnknownUnit>(Section(5), 13));
    EXPECT_EQ(MainDataOf(chart), "#00412:000B\n#00513:\n");
}

// The in-place writer puts down every id value right, and each line starts where the last ended.
TEST(BmsBeatmap, LongListsRenderEverySlot)
{
    // Three units each hold every id from 0 to MaxValue, so a wrong digit shows at any position.
    // Having several long lines also shows whether one line's length shifts the start of the next.
    BmsBeatmap chart;
    std::string expected;
    for (std::uint16_t section = 0; section < 3; ++section) {
        auto unit = std::make_shared<BmsReferenceListDataUnit>(Section(section), 11);
        // The expected text is built from the ToString of sections and ids, so the chart's output
        // is held against their own rendering and not against a literal.
        std::string line = "#" + Section(section).ToString() + "11:";
        // The counter has 16 bits, so the loop ends only while MaxValue stays below 65535.
        for (std::uint16_t value = 0; value <= BmsReferenceId::MaxValue; ++value) {
            unit->List.push_back(BmsReferenceId(value));
            line += BmsReferenceId(value).ToString();
        }
        chart.DataUnits.push_back(unit);
        expected += line + "\n";
    }
    EXPECT_EQ(MainDataOf(chart), expected);
}

} // namespace
