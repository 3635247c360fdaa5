/*
 * Checks how a line of BMS main data is keyed and how its id list is shortened. The first two
 * tests build a unit and read its key at once. The last fills a list from a sparse table of
 * positions, compacts it in place and compares the joined ids, so that the place of each slot is
 * part of the comparison.
 */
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

// The expected lists are what is left after dividing the length and the filled positions by their
// greatest common divisor, so each id keeps its place in the measure. With 64 and 96 of 192 the
// divisor is 32: six slots, with the ids in slots 2 and 3.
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
    };
    for (const CompactCase& c : cases) {
        BmsReferenceListDataUnit unit(BmsSectionId(std::uint16_t{0}), 11);
        // A default id is 01, so blank slots need an explicit 0.
        unit.List.assign(c.size, BmsReferenceId(std::uint16_t{0}));
        for (const auto& [position, value] : c.filled)
            unit.List[position] = BmsReferenceId(value);
        unit.Compact();
        EXPECT_EQ(Text(unit.List), c.compacted) << c.name;
        // A list already at its shortest must come out unchanged.
        unit.Compact();
        EXPECT_EQ(Text(unit.List), c.compacted) << c.name << ", compacted twice";
    }
}

} // namespace
