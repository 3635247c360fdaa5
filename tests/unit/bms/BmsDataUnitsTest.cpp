#include "bms/BmsDataUnits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using Bms::BmsReferenceId;
using Bms::BmsReferenceListDataUnit;
using Bms::BmsSectionId;

TEST(BmsDataUnit, LineKeyIsMeasureThenTwoDigitChannel)
{
    const struct {
        std::uint16_t section;
        std::uint8_t channel;
        const char* key;
    } cases[] = {
        {0, 1, "00001"}, {12, 16, "01216"}, {999, 51, "99951"}, {7, 0, "00700"}, {100, 99, "10099"}, {1, 8, "00108"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BmsReferenceListDataUnit(BmsSectionId(c.section), c.channel).LineKey(), c.key);
}

// No BMS channel is above 99; such a unit keeps its whole number instead of a letter digit.
TEST(BmsDataUnit, LineKeyOfChannelAboveNinetyNine)
{
    EXPECT_EQ(BmsReferenceListDataUnit(BmsSectionId(std::uint16_t{3}), 100).LineKey(), "003100");
    EXPECT_EQ(BmsReferenceListDataUnit(BmsSectionId(std::uint16_t{3}), 255).LineKey(), "003255");
}

std::string Text(const std::vector<BmsReferenceId>& list)
{
    std::string text;
    for (BmsReferenceId id : list)
        text += id.ToString();
    return text;
}

struct CompactCase {
    const char* name;
    std::size_t size;
    std::map<std::size_t, std::uint16_t> filled; // position -> id value; other slots "00"
    const char* compacted;
};

TEST(BmsReferenceListDataUnit, Compact)
{
    const CompactCase cases[] = {
        {"empty list", 0, {}, ""},
        {"one empty slot", 1, {}, "00"},
        {"one filled slot", 1, {{0, 5}}, "05"},
        {"four beats of 192", 192, {{0, 1}, {48, 2}, {96, 3}, {144, 4}}, "01020304"},
        {"only the first of 192", 192, {{0, 1}}, "01"},
        {"all 192 empty", 192, {}, "00"},
        {"64 and 96 of 192", 192, {{64, 1}, {96, 2}}, "000001020000"},
        {"3 of 7", 7, {{3, 1}}, "00000001000000"},
        {"last of 4", 4, {{3, 35}}, "0000000Z"},
        {"8 and 12 of 16", 16, {{8, 1}, {12, 2}}, "00000102"},
        {"first and 6 of 12", 12, {{0, 1}, {6, 1295}}, "01ZZ"},
        {"every slot of 3", 3, {{0, 1}, {1, 2}, {2, 3}}, "010203"},
        // Slots are read four at a time: each place within such a word, and the slots after the last.
        {"4 and 12 of 16", 16, {{4, 1}, {12, 2}}, "00010002"},
        {"5 of 10", 10, {{5, 1}}, "0001"},
        {"3 and 9 of 12", 12, {{3, 1}, {9, 2}}, "00010002"},
        {"2 and 6 of 8", 8, {{2, 1}, {6, 2}}, "00010002"},
        {"9 of 18, after the last word", 18, {{9, 1}}, "0001"},
        {"a hand-set id with only its high byte", 12, {{6, 256}}, "0074"},
        {"a hand-set id with only its top bit", 12, {{6, 0x8000}}, "00PA8"},
        {"the largest hand-set id", 12, {{3, 0xFFFF}, {9, 1}}, "001EKF0001"},
    };
    for (const CompactCase& c : cases) {
        BmsReferenceListDataUnit unit(BmsSectionId(std::uint16_t{0}), 11);
        unit.List.assign(c.size, BmsReferenceId(std::uint16_t{0}));
        for (const auto& [position, value] : c.filled)
            unit.List[position].Value = value; // values past "ZZ" can only be set by hand
        unit.Compact();
        EXPECT_EQ(Text(unit.List), c.compacted) << c.name;
        unit.Compact();
        EXPECT_EQ(Text(unit.List), c.compacted) << c.name << ", compacted twice";
    }
}

} // namespace
