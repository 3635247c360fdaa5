#include "osu/SampleTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Osu::_Detail::SampleTexts;

// Asks for every name in turn, rounds times, and expects each answer to hold the name asked for
// and to be the very text given the first time.
void ExpectEachNameItsOwnSharedText(SampleTexts& texts, const std::vector<std::string>& names, int rounds)
{
    std::vector<std::shared_ptr<std::string>> first;
    for (const std::string& name : names)
        first.push_back(texts(name));
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::shared_ptr<std::string> text = texts(names[i]);
            ASSERT_TRUE(text) << names[i];
            EXPECT_EQ(*text, names[i]) << "round " << round;
            EXPECT_EQ(text, first[i]) << names[i] << ", round " << round;
        }
}

// The quick lookup tells names apart by their length and their first and last eight bytes:
// names alike in all of those take turns in one place and must never be given each other's text.
TEST(SampleTexts, NamesThatDifferOnlyInTheMiddleKeepTheirOwnTexts)
{
    const std::vector<std::vector<std::string>> groups = {
        {"drums/kick-01-soft.wav", "drums/kick-02-soft.wav", "drums/kick-03-soft.wav"},
        {"a.wav", "b.wav"},      // shorter than eight bytes: head and tail overlap
        {"kick.wav", "kick.wAv"}, // exactly eight
        {"", "0"},
    };
    for (const std::vector<std::string>& names : groups) {
        SampleTexts texts;
        ExpectEachNameItsOwnSharedText(texts, names, 3);
    }
}

// Lines are views into a buffer the line reader fills again: the table must keep the name, not
// the caller's bytes. (Names alike but for the middle, so that the quick lookup cannot answer.)
TEST(SampleTexts, KeepsTheNameAfterTheCallersBufferChanges)
{
    SampleTexts texts;
    std::string line = "drums/kick-01-soft.wav";
    const std::shared_ptr<std::string> first = texts(line);
    line = "drums/kick-02-soft.wav";
    const std::shared_ptr<std::string> second = texts(line);
    EXPECT_EQ(*first, "drums/kick-01-soft.wav");
    EXPECT_EQ(*second, "drums/kick-02-soft.wav");
    EXPECT_EQ(texts("drums/kick-01-soft.wav"), first);
    EXPECT_EQ(texts("drums/kick-02-soft.wav"), second);
}

// A beatmap that names a new file at every object must not grow the table without end: past
// the limit the table stops growing, later names still get their own texts, and the names it
// keeps are still shared.
TEST(SampleTexts, StopsGrowingAtTheLimitOfDistinctNames)
{
    SampleTexts texts;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < SampleTexts::SampleLimit; ++i)
        kept.push_back("sound" + std::to_string(i) + ".wav");
    const std::shared_ptr<std::string> firstKept = texts(kept.front());
    for (const std::string& name : kept)
        texts(name);
    EXPECT_EQ(texts.Size(), SampleTexts::SampleLimit);

    for (std::size_t i = 0; i < 1000; ++i) {
        const std::string beyond = "beyond" + std::to_string(i) + ".wav";
        EXPECT_EQ(*texts(beyond), beyond);
    }
    EXPECT_EQ(texts.Size(), SampleTexts::SampleLimit);
    EXPECT_EQ(texts(kept.front()), firstKept);
    ExpectEachNameItsOwnSharedText(texts, {kept[1], kept[SampleTexts::SampleLimit / 2], kept.back()}, 2);
}

} // namespace
