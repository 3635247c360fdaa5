#include "converter/Channels.h"
#include "converter/ChartIds.h"
#include "converter/KeyCount.h"
#include "converter/SortedSet.h"
#include "converter/Tempos.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace Tapscribe {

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

// A map of a million notes uses a few hundred key sounds: each name is searched for once,
// and its id remembered. An id out of range still fails at the first note that needs it.
class KeySoundIds {
public:
    explicit KeySoundIds(const std::vector<std::string>& wavs) : _Wavs(wavs) {}

    Bms::BmsReferenceId operator()(const std::string& name)
    {
        const auto known = _Ids.find(name);
        if (known != _Ids.end())
            return known->second;
        const Bms::BmsReferenceId id = IdOf(_Wavs, name);
        _Ids.emplace(name, id);
        return id;
    }

private:
    const std::vector<std::string>& _Wavs;
    std::unordered_map<std::string_view, Bms::BmsReferenceId> _Ids;
};

// Room for the case where every hit object is a hold: what no note fills is never touched,
// so it costs address space, not memory, and no pass over the objects is needed to count them.
std::size_t MostNotes(const Osu::OsuBeatmap& beatmap)
{
    return beatmap.TimingPoints.size() + 1 + beatmap.Events.size() + 2 * beatmap.HitObjects.size();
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

// dynamic_cast walks the class tree for every object; the exact type answers for the two
// kinds a mania beatmap holds, with the same result.
const Osu::OsuHold* AsHold(const Osu::OsuHitObject& object)
{
    const std::type_info& type = typeid(object);
    if (type == typeid(Osu::OsuCircle))
        return nullptr;
    if (type == typeid(Osu::OsuHold))
        return static_cast<const Osu::OsuHold*>(&object);
    return dynamic_cast<const Osu::OsuHold*>(&object);
}

void AppendHitObjectNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings,
                          const std::vector<std::string>& wavs, std::uint8_t keyCount, std::vector<Note>& notes)
{
    if (!beatmap.HitObjects.empty() && keyCount == 0)
        throw NotesError("Key count must be at least 1");
    const Bms::BmsReferenceId silent(Bms::BmsReferenceId::MaxValue); // "ZZ": a key without a sound
    KeySoundIds keySoundIds(wavs);
    for (std::size_t place = 0; place < beatmap.HitObjects.size(); ++place) {
        const Osu::OsuHitObject& object = *beatmap.HitObjects[place];
        const Bms::BmsReferenceId id =
            settings.UseKeySounds && object.SampleFilename ? keySoundIds(*object.SampleFilename) : silent;
        std::uint8_t channel = settings.KeyMap[ColumnOf(object, keyCount)];
        if (const auto* hold = AsHold(object)) {
            channel = static_cast<std::uint8_t>(channel + LongNoteShift);
            notes.push_back(MakeNote(channel, id, hold->EndTime, Origin::HitObject, place));
        }
        notes.push_back(MakeNote(channel, id, object.Time, Origin::HitObject, place));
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

} // namespace

// Everything that happens at a moment of the beatmap as one list of notes, sorted by time:
// tempo changes, the song, sound effects and videos, and the hit objects (two notes per hold).
std::vector<TscConverter::_Note> TscConverter::_GenerateNotes(const Osu::OsuBeatmap& beatmap,
                                                              const std::vector<double>& bpms,
                                                              const std::vector<std::string>& wavs,
                                                              const std::vector<std::string>& bmps) const
{
    std::vector<_Note> notes;
    notes.reserve(MostNotes(beatmap));
    AppendTempoNotes(beatmap, _Settings, bpms, notes);
    AppendSongNote(beatmap, wavs, notes);
    AppendEventNotes(beatmap, _Settings, wavs, bmps, notes);

    // Checked even without hit objects: the key map was chosen for this beatmap's key count.
    const std::uint8_t keyCount = KeyCount(beatmap.CircleSize);
    if (_Settings.KeyMap.size() != keyCount)
        throw NotesError("Key map size mismatched");
    AppendHitObjectNotes(beatmap, _Settings, wavs, keyCount, notes);

    // Stable: notes of one time keep the order above, so of two tempo changes at one time the
    // later in the file governs what follows.
    SortByTime(notes);
    return notes;
}

} // namespace Tapscribe
