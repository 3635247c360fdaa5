#include "converter/AsHold.h"
#include "converter/Channels.h"
#include "converter/ChartIds.h"
#include "converter/KeyCount.h"
#include "converter/SortedSet.h"
#include "converter/Tempos.h"
#include "converter/TextMemo.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Tapscribe {

using _Detail::AsHold;
using _Detail::BgmChannel;
using _Detail::BgaChannel;
using _Detail::BpmChannel;
using _Detail::LongNoteShift;

namespace {

using Note = TscConverter::_Note;
using Origin = TscConverter::_NoteOrigin;

const char* const GenerateNotesSignature =
    "class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > __cdecl Tapscribe::TscConverter::_GenerateNotes(const class "
    "Osu::OsuBeatmap &,const class std::vector<double,class std::allocator<double> > &,const class "
    "std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >,class "
    "std::allocator<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > > > "
    "&,const class std::vector<class std::basic_string<char,struct std::char_traits<char>,class "
    "std::allocator<char> >,class std::allocator<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > > &)";


TscException NotesError(const char* reason)
{
    return TscException(std::string("in ") + GenerateNotesSignature + ": " + reason);
}

Note MakeNote(std::uint8_t channel, Bms::BmsReferenceId id, std::int32_t time, Origin origin, std::uint64_t index)
{
    Note note;
    note.Channel = channel;
    note.Id = id;
    note.Time = time;
    note.Origin = origin;
    note.Index = index;
    return note;
}

template <class T, class U>
Bms::BmsReferenceId IdOf(const std::vector<T>& list, const U& value)
{
    return _Detail::ReferenceIdOf(std::uint64_t{_Detail::PlaceOf(list, value)} + 1);
}

// Every sound a key plays is found by its name once. The reader gives objects that name the
// same file one shared text, so most objects are answered by the text's address, without
// hashing the name. An id out of range still fails at the first note that needs it.
class KeySoundIds {
public:
    explicit KeySoundIds(const std::vector<std::string>& wavs) : _Wavs(wavs) {}

    Bms::BmsReferenceId operator()(const std::string& name)
    {
        auto& recent = _Recent->For(&name);
        if (recent.Text != &name)
            recent = {&name, ByName(name)};
        return recent.Remembered;
    }

private:
    Bms::BmsReferenceId ByName(const std::string& name)
    {
        const auto known = _ByName.find(name);
        if (known != _ByName.end())
            return known->second;
        const Bms::BmsReferenceId id = IdOf(_Wavs, name);
        _ByName.emplace(name, id);
        return id;
    }

    const std::vector<std::string>& _Wavs;
    std::unique_ptr<_Detail::TextMemo<Bms::BmsReferenceId>> _Recent = std::make_unique<_Detail::TextMemo<Bms::BmsReferenceId>>();
    std::unordered_map<std::string_view, Bms::BmsReferenceId> _ByName;
};

// Room for the case where every hit object is a hold: what no note fills is never touched,
// so it costs address space, not memory, and no pass over the objects is needed to count them.
std::size_t MostNotes(const Osu::OsuBeatmap& beatmap, const std::vector<Note>& early)
{
    return early.size() + 2 * beatmap.HitObjects.size();
}

void AppendTempoNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings,
                      const std::vector<double>& bpms, std::vector<Note>& notes)
{
    if (!settings.UseTimingPoints)
        return;
    _Detail::ForEachTempo(beatmap.TimingPoints, settings.UseInheritedTimingPoints,
                          [&](std::size_t place, double tempo) {
                              const auto& point = beatmap.TimingPoints[place];
                              notes.push_back(
                                  MakeNote(BpmChannel, IdOf(bpms, tempo), point.Offset, Origin::TimingPoint, place));
                          });
}

// Every time of a beatmap counts from the start of its audio file, so the song starts at 0;
// AudioLeadIn is silence the game plays before that. The song comes from no list: it is
// marked as an event at no place (Index = the largest 64-bit number).
void AppendSongNote(const Osu::OsuBeatmap& beatmap, const std::vector<std::string>& wavs,
                    std::vector<Note>& notes)
{
    notes.push_back(MakeNote(BgmChannel, IdOf(wavs, beatmap.AudioFilename), 0, Origin::Event,
                             std::numeric_limits<std::uint64_t>::max()));
}

void AppendEventNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings,
                      const std::vector<std::string>& wavs, const std::vector<std::string>& bmps,
                      std::vector<Note>& notes)
{
    for (std::size_t place = 0; place < beatmap.Events.size(); ++place) {
        const Osu::OsuEvent* event = beatmap.Events[place].get();
        if (const auto* sound = dynamic_cast<const Osu::OsuSoundEffectEvent*>(event)) {
            if (settings.UseEventSounds)
                notes.push_back(MakeNote(BgmChannel, IdOf(wavs, sound->Filename), sound->Time, Origin::Event, place));
        } else if (const auto* video = dynamic_cast<const Osu::OsuVideoEvent*>(event)) {
            if (settings.UseBga)
                notes.push_back(MakeNote(BgaChannel, IdOf(bmps, video->Filename), video->Time, Origin::Event, place));
        }
    }
}

// Column = X * keys / 512; an X of 512 or more stays in the last column, as in the game.
std::size_t ColumnOf(const Osu::OsuHitObject& object, std::uint8_t keyCount)
{
    const std::uint32_t column = std::uint32_t{object.X} * keyCount / 512;
    return std::min<std::uint32_t>(column, keyCount - 1u);
}

// The notes of one hit object. A hold gives two on the long-note channel of its column, its
// end before its start; any other kind one on the key channel.
struct ObjectNotes {
    Note Start;
    Note End;
    bool IsHold = false;
};

class ObjectNoteMaker {
public:
    ObjectNoteMaker(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings,
                    const std::vector<std::string>& wavs, std::uint8_t keyCount)
        : _Beatmap(beatmap), _Settings(settings), _KeySoundIds(wavs), _KeyCount(keyCount)
    {
        if (!beatmap.HitObjects.empty() && keyCount == 0)
            throw NotesError("Key count must be at least 1");
    }

    ObjectNotes operator()(std::size_t place)
    {
        const Bms::BmsReferenceId silent(Bms::BmsReferenceId::MaxValue); // "ZZ": a key without a sound
        const Osu::OsuHitObject& object = *_Beatmap.HitObjects[place];
        const Bms::BmsReferenceId id =
            _Settings.UseKeySounds && object.SampleFilename ? _KeySoundIds(*object.SampleFilename) : silent;
        std::uint8_t channel = _Settings.KeyMap[ColumnOf(object, _KeyCount)];
        ObjectNotes made;
        if (const auto* hold = AsHold(object)) {
            channel = static_cast<std::uint8_t>(channel + LongNoteShift);
            made.End = MakeNote(channel, id, hold->EndTime, Origin::HitObject, place);
            made.IsHold = true;
        }
        made.Start = MakeNote(channel, id, object.Time, Origin::HitObject, place);
        return made;
    }

private:
    const Osu::OsuBeatmap& _Beatmap;
    const TscConverterSettings& _Settings;
    KeySoundIds _KeySoundIds;
    std::uint8_t _KeyCount;
};

// The hit objects' notes in list order.
void AppendObjectNotesInListOrder(const Osu::OsuBeatmap& beatmap, ObjectNoteMaker& make, std::vector<Note>& notes)
{
    for (std::size_t place = 0; place < beatmap.HitObjects.size(); ++place) {
        const ObjectNotes made = make(place);
        if (made.IsHold)
            notes.push_back(made.End);
        notes.push_back(made.Start);
    }
}

// Time as an unsigned key of the same order: the sign bit flipped.
std::uint32_t TimeKey(const Note& note)
{
    return static_cast<std::uint32_t>(note.Time) ^ 0x80000000u;
}

// Stable, like std::stable_sort by time, but linear: a counting sort on 11 bits of the time
// at a time, lowest first. A pass in which every note has the same digit is skipped, so
// times below 2^22 ms (70 minutes) take two passes.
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

// Notes of equal time keep the order in which the groups and lists name them, so sorting
// the whole list by time is the same as merging the sorted early notes (tempos, the song,
// events) with the sorted notes of the hit objects, the early ones first on equal times.
//
// Beatmaps list their hit objects in time order, and a hold's end is the one note that comes
// later: the ends wait in a queue ordered by time and place, so the hit objects' notes come
// out sorted as they are made, with no copy of the list to sort.
class TimeOrderMerge {
public:
    TimeOrderMerge(const std::vector<Note>& early, std::vector<Note>& out) : _Early(early), _Out(out) {}

    // Everything that comes before a hit object's note of this time: early notes of the same
    // time, and the ends of earlier objects of the same time.
    void EmitUpTo(std::int32_t time)
    {
        for (;;) {
            const bool early = _NextEarly < _Early.size() && _Early[_NextEarly].Time <= time;
            const bool end = !_Ends.empty() && _Ends.top().Time <= time;
            if (early && (!end || _Early[_NextEarly].Time <= _Ends.top().Time)) {
                _Out.push_back(_Early[_NextEarly++]);
            } else if (end) {
                _Out.push_back(_Ends.top());
                _Ends.pop();
            } else {
                return;
            }
        }
    }

    void Emit(const Note& note) { _Out.push_back(note); }
    void Hold(const Note& end) { _Ends.push(end); }
    void EmitRest() { EmitUpTo(std::numeric_limits<std::int32_t>::max()); }

private:
    struct Later {
        bool operator()(const Note& a, const Note& b) const
        {
            return a.Time != b.Time ? a.Time > b.Time : a.Index > b.Index;
        }
    };

    const std::vector<Note>& _Early;
    std::size_t _NextEarly = 0;
    std::priority_queue<Note, std::vector<Note>, Later> _Ends;
    std::vector<Note>& _Out;
};

// False, with notes left partly filled, when an object starts before the one listed before
// it or a hold ends before it starts: the queue cannot order those.
bool MergeObjectsInTimeOrder(const Osu::OsuBeatmap& beatmap, ObjectNoteMaker& make, const std::vector<Note>& early,
                             std::vector<Note>& notes)
{
    TimeOrderMerge merge(early, notes);
    std::int32_t last = std::numeric_limits<std::int32_t>::min();
    for (std::size_t place = 0; place < beatmap.HitObjects.size(); ++place) {
        const ObjectNotes made = make(place);
        if (made.Start.Time < last || (made.IsHold && made.End.Time < made.Start.Time))
            return false;
        last = made.Start.Time;
        merge.EmitUpTo(made.Start.Time);
        merge.Emit(made.Start);
        if (made.IsHold)
            merge.Hold(made.End);
    }
    merge.EmitRest();
    return true;
}

} // namespace

// Everything that happens at a moment of the beatmap as one list of notes, sorted by time:
// tempo changes, the song, sound effects and videos, and the hit objects (two notes per hold).
std::vector<TscConverter::_Note> TscConverter::_GenerateNotes(const Osu::OsuBeatmap& beatmap,
                                                              const std::vector<double>& bpms,
                                                              const std::vector<std::string>& wavs,
                                                              const std::vector<std::string>& bmps) const
{
    std::vector<_Note> early;
    AppendTempoNotes(beatmap, _Settings, bpms, early);
    AppendSongNote(beatmap, wavs, early);
    AppendEventNotes(beatmap, _Settings, wavs, bmps, early);
    // Stable: notes of one time keep the order above, so of two tempo changes at one time the
    // later in the file governs what follows.
    SortByTime(early);

    // Checked even without hit objects: the key map was chosen for this beatmap's key count.
    const std::uint8_t keyCount = KeyCount(beatmap.CircleSize);
    if (_Settings.KeyMap.size() != keyCount)
        throw NotesError("Key map size mismatched");
    ObjectNoteMaker make(beatmap, _Settings, wavs, keyCount);

    const std::size_t mostNotes = MostNotes(beatmap, early);
    std::vector<_Note> notes;
    notes.reserve(mostNotes);
    if (MergeObjectsInTimeOrder(beatmap, make, early, notes))
        return notes;
    // The early notes already sorted keep their order in a stable sort.
    notes = std::move(early);
    notes.reserve(mostNotes);
    AppendObjectNotesInListOrder(beatmap, make, notes);
    SortByTime(notes);
    return notes;
}

} // namespace Tapscribe
