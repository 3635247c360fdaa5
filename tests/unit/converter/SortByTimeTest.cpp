#include "converter/NoteList.h"
#include "unit/converter/ConverterSupport.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using namespace ConverterTest;

// Notes at the given times, labelled by Index in list order.
std::vector<Note> Listed(const std::vector<std::int32_t>& times)
{
    std::vector<Note> notes;
    for (std::size_t i = 0; i < times.size(); ++i)
        notes.push_back(Tapscribe::_Detail::MakeNote(11, Id(1), times[i], Origin::HitObject, i));
    return notes;
}

std::vector<std::pair<std::int32_t, std::uint64_t>> Order(const std::vector<Note>& notes)
{
    std::vector<std::pair<std::int32_t, std::uint64_t>> order;
    for (const Note& note : notes)
        order.emplace_back(note.Time, note.Index);
    return order;
}

// Runs in time order, one after another: each run's times step by 0 to 2 ms from its start, so
// runs share times with each other and within themselves.
std::vector<std::int32_t> Runs(int runs, int length, std::uint32_t seed)
{
    std::vector<std::int32_t> times;
    for (int run = 0; run < runs; ++run) {
        seed = seed * 1103515245u + 12345u;
        auto time = static_cast<std::int32_t>((seed >> 8) % 600) - 100;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            time += static_cast<std::int32_t>((seed >> 8) % 3);
            times.push_back(time);
        }
    }
    return times;
}

std::vector<std::int32_t> Joined(std::vector<std::int32_t> first, const std::vector<std::int32_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The order must be the one a stable sort by time gives, whichever way the notes are laid out:
// in order, a few runs in order (merged in place), many runs or none (counted), and times of
// every sign and size.
TEST(SortByTime, OrderOfAStableSort)
{
    std::vector<std::int32_t> scattered;
    std::uint32_t seed = 99;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        scattered.push_back(static_cast<std::int32_t>(seed) / 7);
    }
    const struct {
        const char* Name;
        std::vector<std::int32_t> Times;
    } cases[] = {
        {"none", {}},
        {"one", {5}},
        {"in order", Runs(1, 500, 1)},
        {"two runs", Runs(2, 300, 2)},
        {"a short run before a long one", Joined(Runs(1, 5, 3), Runs(1, 2000, 4))},
        {"a long run before a short one", Joined(Runs(1, 2000, 5), Runs(1, 5, 6))},
        {"eight runs", Runs(8, 200, 7)},
        {"nine runs", Runs(9, 200, 8)},
        {"many runs", Runs(300, 10, 9)},
        {"reversed", [] {
             auto times = Runs(1, 1000, 10);
             std::reverse(times.begin(), times.end());
             return times;
         }()},
        {"all at one time", std::vector<std::int32_t>(700, 42)},
        {"scattered over every time", scattered},
        {"the extremes", {INT32_MAX, INT32_MIN, 0, -1, INT32_MAX, INT32_MIN, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Note> notes = Listed(c.Times);
        std::vector<Note> expected = notes;
        std::stable_sort(expected.begin(), expected.end(), [](const Note& a, const Note& b) { return a.Time < b.Time; });
        Tapscribe::_Detail::SortByTime(notes);
        EXPECT_EQ(Order(notes), Order(expected));
    }
}

} // namespace
