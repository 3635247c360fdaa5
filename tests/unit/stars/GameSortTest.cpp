#include "stars/GameSort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Notes in order of start, tagged by their place in the input through Column.
std::vector<Stars::ManiaNote> Ordered(const std::vector<std::int32_t>& keys)
{
    std::vector<Stars::ManiaNote> notes;
    for (const std::int32_t key : keys)
        notes.push_back({double(key), std::int32_t(notes.size()), key});
    return notes;
}

std::vector<std::int32_t> Tags(const std::vector<Stars::ManiaNote>& notes)
{
    std::vector<std::int32_t> tags;
    for (const Stars::ManiaNote& note : notes)
        tags.push_back(note.Column);
    return tags;
}

void ExpectSameOrder(const std::vector<std::int32_t>& keys, const std::string& name)
{
    std::vector<Stars::ManiaNote> fast = Ordered(keys);
    std::vector<Stars::ManiaNote> literal = fast;
    Stars::GameSort(fast);
    Stars::GameSortEveryStep(literal);
    EXPECT_EQ(Tags(fast), Tags(literal)) << name;
}

// Runs of equal starts of the given lengths, one start apart.
std::vector<std::int32_t> Runs(const std::vector<int>& lengths)
{
    std::vector<std::int32_t> keys;
    for (std::size_t run = 0; run < lengths.size(); ++run)
        keys.insert(keys.end(), static_cast<std::size_t>(lengths[run]), std::int32_t(run) * 10);
    return keys;
}

// The shortcut for ordered notes must leave every chord as the literal sort leaves it,
// including where deep recursion hands a range to the heap sort.
TEST(GameSort, OrderedNotesComeOutAsTheLiteralSortLeavesThem)
{
    ExpectSameOrder({}, "empty");
    ExpectSameOrder({5}, "one note");
    ExpectSameOrder(Runs({2}), "one chord of two");
    ExpectSameOrder(Runs({1000}), "one chord of a thousand");
    ExpectSameOrder(Runs({1, 2, 3, 4, 5, 6, 7}), "growing chords");
    ExpectSameOrder({std::int32_t(-2000000000), 0, 0, 2000000000}, "starts more than 32 bits apart");
    ExpectSameOrder({-5, -5, -5, 0, 0, 7}, "negative starts");

    std::mt19937 random(20261214);
    for (int round = 0; round < 400; ++round) {
        const int chordLimit = 1 + round % 9 * (round % 3 == 0 ? 40 : 1);
        std::vector<int> lengths(random() % 300);
        for (int& length : lengths)
            length = 1 + int(random() % std::uint32_t(chordLimit));
        ExpectSameOrder(Runs(lengths), "random chords, round " + std::to_string(round));
    }
}

// Long chords among single notes make the partitions uneven and the recursion deep.
TEST(GameSort, LongChordsAmongSingleNotesComeOutAsTheLiteralSortLeavesThem)
{
    for (int chord : {3000, 20000, 100000}) {
        std::vector<int> lengths(static_cast<std::size_t>(chord / 3), 1);
        lengths.insert(lengths.begin() + std::ptrdiff_t(lengths.size() / 3), chord);
        ExpectSameOrder(Runs(lengths), "chord of " + std::to_string(chord));
    }
}

TEST(GameSort, NotesOutOfOrderAreSortedByStart)
{
    std::vector<Stars::ManiaNote> notes = Ordered({30, 10, 20, 10});
    Stars::GameSort(notes);
    std::vector<std::int32_t> keys;
    for (const Stars::ManiaNote& note : notes)
        keys.push_back(note.Key);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{10, 10, 20, 30}));
}

} // namespace
