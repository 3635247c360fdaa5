/*
 * Checks the two id types of a BMS chart: reference ids, two base-36 digits from 00 to ZZ, and
 * section ids, three decimal digits from 000 to 999. Both are built or assigned from a number, and
 * a reference id from text as well. Input out of range must throw with an exact message and leave
 * the target as it was. The Value field can also be set directly, which skips that check, so
 * writing such values is tested separately.
 */
#include "bms/BmsException.h"
#include "bms/BmsIds.h"
#include "bms/Signatures.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Bms::BmsException;
using Bms::BmsReferenceId;
using Bms::BmsSectionId;
using TestSupport::ExpectMessage;

// Messages begin with the signature of the function that threw. Construction and assignment are
// expected to report the same one, so one prefix serves both.
const std::string ReferenceIdFromNumber = std::string("in ") + Bms::_Detail::Signatures::ReferenceIdFromNumber + ": ";
const std::string ReferenceIdFromText = std::string("in ") + Bms::_Detail::Signatures::ReferenceIdFromText + ": ";
const std::string SectionIdFromNumber = std::string("in ") + Bms::_Detail::Signatures::SectionIdFromNumber + ": ";

// A value that no case produces, to show that a failed assignment leaves it alone.
constexpr std::uint16_t Untouched = 7;

TEST(BmsReferenceId, DefaultIsOne)
{
    EXPECT_EQ(BmsReferenceId().Value, 1);
    EXPECT_EQ(BmsReferenceId().ToString(), "01");
}

// The cases sit where a digit changes kind or carries: 9 to 10 goes from digit to letter, 35 to 36
// carries into the first place. 361 is 10 * 36 + 1, hence "A1".
TEST(BmsReferenceId, NumbersInRange)
{
    const struct {
        std::uint16_t number;
        const char* text;
    } cases[] = {{0, "00"}, {1, "01"}, {9, "09"}, {10, "0A"}, {35, "0Z"}, {36, "10"}, {361, "A1"}, {1295, "ZZ"}};
    for (const auto& c : cases) {
        BmsReferenceId id;
        id = c.number;
        EXPECT_EQ(id.Value, c.number);
        EXPECT_EQ(id.ToString(), c.text) << c.number;
        EXPECT_EQ(BmsReferenceId(c.number).ToString(), c.text) << c.number;
    }
}

TEST(BmsReferenceId, NumbersOutOfRange)
{
    const struct {
        std::uint16_t number;
        const char* message;
    } cases[] = {
        {1296, "BmsReferenceId out of range. (Given 1296, expect [0, 1295])"},
        {65535, "BmsReferenceId out of range. (Given 65535, expect [0, 1295])"},
    };
    for (const auto& c : cases) {
        BmsReferenceId id;
        // 7 also differs from the default 1, so a failed assignment that reset the id would be
        // noticed too.
        id.Value = Untouched;
        ExpectMessage<BmsException>([&] { id = c.number; }, ReferenceIdFromNumber + c.message);
        EXPECT_EQ(id.Value, Untouched) << c.number;
        ExpectMessage<BmsException>([&] { BmsReferenceId{c.number}; }, ReferenceIdFromNumber + c.message);
    }
}

// Lower case is accepted when read but written back in upper case: "zZ" is 35 * 36 + 35 = 1295 and
// is shown as "ZZ".
TEST(BmsReferenceId, TextsInEitherCase)
{
    const struct {
        const char* text;
        std::uint16_t value;
        const char* shown;
    } cases[] = {
        {"00", 0, "00"},  {"01", 1, "01"},  {"0a", 10, "0A"},     {"0A", 10, "0A"},     {"a1", 361, "A1"},
        {"9Z", 359, "9Z"}, {"zZ", 1295, "ZZ"}, {"zz", 1295, "ZZ"}, {"ZZ", 1295, "ZZ"},
    };
    for (const auto& c : cases) {
        BmsReferenceId id;
        id = std::string(c.text);
        EXPECT_EQ(id.Value, c.value) << c.text;
        EXPECT_EQ(id.ToString(), c.shown) << c.text;
        EXPECT_EQ(BmsReferenceId(std::string(c.text)).Value, c.value) << c.text;
    }
}

// A length check alone is not enough here: "\xC3\xA9" is one character but two bytes, so its bytes
// must be rejected as digits. The text with a NUL is built with an explicit length, since a plain
// literal would end at the NUL, and "\xFF" stands apart from "1" so that the escape does not take
// in the digit.
TEST(BmsReferenceId, BadTextsAreRepeatedAsGiven)
{
    // Wrong lengths, and the characters just outside each accepted range.
    const std::string texts[] = {
        "", "A", "ABC", "001", "1-", "a-", "-1", " 1", "1 ", "/0", ":0", "@0", "[0", "`0", "{0",
        std::string("0\0", 2), "\xC3\xA9", "\xFF" "1",
    };
    for (const std::string& text : texts) {
        BmsReferenceId id;
        id.Value = Untouched;
        const std::string message =
            ReferenceIdFromText + "Unexpected BmsReferenceId format. (Given " + text + ", expect [00, ZZ])";
        ExpectMessage<BmsException>([&] { id = text; }, message);
        EXPECT_EQ(id.Value, Untouched) << text;
        // Braces matter: with parentheses this statement would declare a new variable named text
        // instead of building an id from the string.
        ExpectMessage<BmsException>([&] { BmsReferenceId{text}; }, message);
    }
}

TEST(BmsReferenceId, EveryValueRoundTripsThroughItsText)
{
    for (std::uint16_t value = 0; value <= BmsReferenceId::MaxValue; ++value)
        EXPECT_EQ(BmsReferenceId(BmsReferenceId(value).ToString()).Value, value);
}

// The definition tables rely on value order being text order.
TEST(BmsReferenceId, ValueOrderIsTextOrder)
{
    // Stops one short of MaxValue because each step also builds the following id, and 1296 would
    // throw. Text order holds because digits sort before upper-case letters in ASCII, as in "09"
    // before "0A".
    for (std::uint16_t value = 0; value < BmsReferenceId::MaxValue; ++value) {
        const BmsReferenceId id(value);
        const BmsReferenceId next(static_cast<std::uint16_t>(value + 1));
        EXPECT_LT(id, next);
        EXPECT_LT(id.ToString(), next.ToString());
    }
    EXPECT_EQ(BmsReferenceId(std::string("a1")), BmsReferenceId(std::uint16_t{361}));
}

// Value is a public field; a value set past "ZZ" by hand is written in full, never read
// past the digit table.
TEST(BmsReferenceId, HandSetValuePastRangeKeepsAllDigits)
{
    BmsReferenceId id;
    id.Value = 1296;
    // 1296 is 36 * 36, the first value that needs a third digit.
    EXPECT_EQ(id.ToString(), "100");
    id.Value = 65535;
    // 65535 is 1 * 46656 + 14 * 1296 + 20 * 36 + 15, which gives the digits 1, E, K and F.
    EXPECT_EQ(id.ToString(), "1EKF");
}

TEST(BmsSectionId, DefaultIsOne)
{
    EXPECT_EQ(BmsSectionId().Value, 1);
    EXPECT_EQ(BmsSectionId().ToString(), "001");
}

TEST(BmsSectionId, NumbersInRange)
{
    const struct {
        std::uint16_t number;
        const char* text;
    } cases[] = {{0, "000"}, {7, "007"}, {42, "042"}, {100, "100"}, {999, "999"}};
    for (const auto& c : cases) {
        BmsSectionId section;
        section = c.number;
        EXPECT_EQ(section.Value, c.number);
        EXPECT_EQ(section.ToString(), c.text);
        EXPECT_EQ(BmsSectionId(c.number).ToString(), c.text);
    }
}

TEST(BmsSectionId, NumbersOutOfRange)
{
    const struct {
        std::uint16_t number;
        const char* message;
    } cases[] = {
        {1000, "BmsSectionId out of range. (Given 1000, expect [0, 999])"},
        {65535, "BmsSectionId out of range. (Given 65535, expect [0, 999])"},
    };
    for (const auto& c : cases) {
        BmsSectionId section;
        section.Value = Untouched;
        ExpectMessage<BmsException>([&] { section = c.number; }, SectionIdFromNumber + c.message);
        EXPECT_EQ(section.Value, Untouched) << c.number;
        ExpectMessage<BmsException>([&] { BmsSectionId{c.number}; }, SectionIdFromNumber + c.message);
    }
}

TEST(BmsSectionId, HandSetValuePastRangeKeepsAllDigits)
{
    BmsSectionId section;
    section.Value = 1000;
    // Three digits are a minimum width, not a limit, so nothing is cut off.
    EXPECT_EQ(section.ToString(), "1000");
}

} // namespace
