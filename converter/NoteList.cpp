#include "converter/NoteList.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Tapscribe::_Detail {

Note MakeNote(std::uint8_t channel, Bms::BmsReferenceId id, std::int32_t time, NoteOrigin origin, std::uint64_t index)
{
    Note note;
    note.Channel = channel;
    note.Id = id;
    note.Time = time;
    note.Origin = origin;
    note.Index = index;
    return note;
}

namespace {

// Time as an unsigned key of the same order: the sign bit flipped.
std::uint32_t TimeKey(const Note& note)
{
    return static_cast<std::uint32_t>(note.Time) ^ 0x80000000u;
}

} // namespace

// A counting sort on 11 bits of the time at a time, lowest first. A pass in which every note
// has the same digit is skipped, so times below 2^22 ms (70 minutes) take two passes.
void SortByTime(std::vector<Note>& notes)
{
    constexpr unsigned DigitBits = 11;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    constexpr unsigned Passes = 3; // 33 bits cover the 32 of a time
    const auto earlier = [](const Note& a, const Note& b) { return a.Time < b.Time; };
    if (std::is_sorted(notes.begin(), notes.end(), earlier))
        return;

    std::vector<std::array<std::size_t, Digits>> counts(Passes);
    for (const Note& note : notes)
        for (unsigned pass = 0; pass < Passes; ++pass)
            ++counts[pass][(TimeKey(note) >> (pass * DigitBits)) & (Digits - 1)];

    std::vector<Note> buffer(notes.size());
    for (unsigned pass = 0; pass < Passes; ++pass) {
        std::array<std::size_t, Digits>& count = counts[pass];
        if (std::find(count.begin(), count.end(), notes.size()) != count.end())
            continue; // one digit for all: this pass would change nothing
        std::size_t next = 0;
        for (std::size_t& slot : count)
            next += std::exchange(slot, next);
        for (const Note& note : notes)
            buffer[count[(TimeKey(note) >> (pass * DigitBits)) & (Digits - 1)]++] = note;
        notes.swap(buffer);
    }
}

} // namespace Tapscribe::_Detail
