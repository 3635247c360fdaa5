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

bool Earlier(const Note& a, const Note& b)
{
    return a.Time < b.Time;
}

// Where each run of notes in time order ends, up to most + 1 runs.
std::vector<std::size_t> RunEnds(const std::vector<Note>& notes, std::size_t most)
{
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i < notes.size() && ends.size() <= most; ++i)
        if (Earlier(notes[i], notes[i - 1]))
            ends.push_back(i);
    ends.push_back(notes.size());
    return ends;
}

} // namespace

// Each list of a beatmap is mostly in time order, so the notes are often a few runs in order:
// those are merged in place, with room only for the shorter side of each merge. Otherwise a
// counting sort on 11 bits of the time at a time, lowest first. A pass in which every note has
// the same digit is skipped, so times below 2^22 ms (70 minutes) take two passes.
void SortByTime(std::vector<Note>& notes)
{
    constexpr std::size_t MostRunsMerged = 8;
    const std::vector<std::size_t> ends = RunEnds(notes, MostRunsMerged);
    if (ends.size() <= MostRunsMerged) {
        for (std::size_t run = 1; run < ends.size(); ++run)
            std::inplace_merge(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(ends[run - 1]),
                               notes.begin() + static_cast<std::ptrdiff_t>(ends[run]), Earlier);
        return;
    }

    constexpr unsigned DigitBits = 11;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    constexpr unsigned Passes = 3; // 33 bits cover the 32 of a time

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
