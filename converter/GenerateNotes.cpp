#include "converter/AsHold.h"
#include "converter/Channels.h"
#include "converter/ChartIds.h"
#include "converter/KeyCount.h"
#include "converter/KeySounds.h"
#include "converter/Signatures.h"
#include "converter/SortedSet.h"
#include "converter/Tempos.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"
#include "text/Message.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace Tapscribe {

using _Detail::AsHold;
using _Detail::BgmChannel;
using _Detail::BgaChannel;
using _Detail::BpmChannel;
using _Detail::LongNoteShift;
using _Detail::Note;

namespace {

using Origin = _Detail::NoteOrigin;

template <class Ids>
TscException NotesError(const char* reason)
{
    return TscException(Text::MessageIn(Ids::Signature, reason));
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

// The ids of a BMS chart: a note names its tempo, sound or picture by the place of the entry
// in its list. An id out of range fails at the first note that needs it.
class ChartIds {
public:
    static constexpr bool TempoNotes = true;
    static constexpr bool HoldEnds = true;
    static constexpr const char* const& Signature = _Detail::Signatures::GenerateNotes;

    ChartIds(const std::vector<double>& bpms, const std::vector<std::string>& wavs,
             const std::vector<std::string>& bmps)
        : _Bpms(bpms), _Wavs(wavs), _Bmps(bmps), _KeySounds(wavs)
    {
    }

    Bms::BmsReferenceId Tempo(double tempo) const { return IdOf(_Bpms, tempo); }
    Bms::BmsReferenceId Sound(const std::string& name) const { return IdOf(_Wavs, name); }
    Bms::BmsReferenceId Video(const std::string& name) const { return IdOf(_Bmps, name); }
    Bms::BmsReferenceId KeySound(const std::string& name)
    {
        return _Detail::ReferenceIdOf(std::uint64_t{_KeySounds(name)} + 1);
    }
    // "ZZ": a key without a sound.
    static Bms::BmsReferenceId Silent() { return Bms::BmsReferenceId(Bms::BmsReferenceId::MaxValue); }

private:
    const std::vector<double>& _Bpms;
    const std::vector<std::string>& _Wavs;
    const std::vector<std::string>& _Bmps;
    _Detail::KeySoundPlaces _KeySounds;
};

// A bmson chart finds what a note plays by the note's origin, has tempos of its own and a hold
// as one note: its notes carry no ids, and no limit on their number applies.
class NoIds {
public:
    static constexpr bool TempoNotes = false;
    static constexpr bool HoldEnds = false;
    static constexpr const char* const& Signature = _Detail::Signatures::GenerateBmsonNotes;

    static Bms::BmsReferenceId Tempo(double) { return {}; }
    static Bms::BmsReferenceId Sound(const std::string&) { return {}; }
    static Bms::BmsReferenceId Video(const std::string&) { return {}; }
    static Bms::BmsReferenceId KeySound(const std::string&) { return {}; }
    static Bms::BmsReferenceId Silent() { return {}; }
};

// Room for the case where every hit object is a hold: what no note fills is never touched,
// so it costs address space, not memory, and no pass over the objects is needed to count them.
std::size_t MostNotes(const Osu::OsuBeatmap& beatmap)
{
    return beatmap.TimingPoints.size() + beatmap.Events.size() + 1 + 2 * beatmap.HitObjects.size();
}

template <class Ids>
void AppendTempoNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, Ids& ids,
                      std::vector<Note>& notes)
{
    if (!Ids::TempoNotes || !settings.UseTimingPoints)
        return;
    _Detail::ForEachTempo(beatmap.TimingPoints, settings.UseInheritedTimingPoints,
                          [&](std::size_t place, double tempo) {
                              const auto& point = beatmap.TimingPoints[place];
                              notes.push_back(
                                  MakeNote(BpmChannel, ids.Tempo(tempo), point.Offset, Origin::TimingPoint, place));
                          });
}

// Every time of a beatmap counts from the start of its audio file, so the song starts at 0;
// AudioLeadIn is silence the game plays before that. The song comes from no list: it is
// marked as an event at no place (Index = the largest 64-bit number).
template <class Ids>
void AppendSongNote(const Osu::OsuBeatmap& beatmap, Ids& ids, std::vector<Note>& notes)
{
    notes.push_back(MakeNote(BgmChannel, ids.Sound(beatmap.AudioFilename), 0, Origin::Event,
                             std::numeric_limits<std::uint64_t>::max()));
}

template <class Ids>
void AppendEventNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, Ids& ids,
                      std::vector<Note>& notes)
{
    for (std::size_t place = 0; place < beatmap.Events.size(); ++place) {
        const Osu::OsuEvent* event = beatmap.Events[place].get();
        if (const auto* sound = dynamic_cast<const Osu::OsuSoundEffectEvent*>(event)) {
            if (settings.UseEventSounds)
                notes.push_back(MakeNote(BgmChannel, ids.Sound(sound->Filename), sound->Time, Origin::Event, place));
        } else if (const auto* video = dynamic_cast<const Osu::OsuVideoEvent*>(event)) {
            if (settings.UseBga)
                notes.push_back(MakeNote(BgaChannel, ids.Video(video->Filename), video->Time, Origin::Event, place));
        }
    }
}

// The notes of the hit objects in list order: one on the key channel of the object's column,
// and for a hold (where the ids want it) its end first, both on the long-note channel.
template <class Ids>
void AppendObjectNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, Ids& ids,
                       std::uint8_t keyCount, std::vector<Note>& notes)
{
    if (!beatmap.HitObjects.empty() && keyCount == 0)
        throw NotesError<Ids>("Key count must be at least 1");
    for (std::size_t place = 0; place < beatmap.HitObjects.size(); ++place) {
        const Osu::OsuHitObject& object = *beatmap.HitObjects[place];
        const Bms::BmsReferenceId id =
            settings.UseKeySounds && object.SampleFilename ? ids.KeySound(*object.SampleFilename) : Ids::Silent();
        std::uint8_t channel = settings.KeyMap[_Detail::ColumnOf(object, keyCount)];
        if (const auto* hold = AsHold(object)) {
            channel = static_cast<std::uint8_t>(channel + LongNoteShift);
            if (Ids::HoldEnds)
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

// Everything that happens at a moment of the beatmap as one list, sorted by time. Notes of
// one time keep the order of the groups and lists that name them (tempo changes, the song,
// events, hit objects), so of two tempo changes at one time the later in the file governs.
template <class Ids>
std::vector<Note> MakeNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, Ids& ids)
{
    std::vector<Note> notes;
    notes.reserve(MostNotes(beatmap));
    AppendTempoNotes(beatmap, settings, ids, notes);
    AppendSongNote(beatmap, ids, notes);
    AppendEventNotes(beatmap, settings, ids, notes);
    // Checked even without hit objects: the key map was chosen for this beatmap's key count.
    const std::uint8_t keyCount = KeyCount(beatmap.CircleSize);
    if (settings.KeyMap.size() != keyCount)
        throw NotesError<Ids>("Key map size mismatched");
    AppendObjectNotes(beatmap, settings, ids, keyCount, notes);
    SortByTime(notes);
    return notes;
}

} // namespace

// Tempo changes, the song, sound effects and videos, and the hit objects (two notes per hold).
std::vector<TscConverter::_Note> TscConverter::_GenerateNotes(const Osu::OsuBeatmap& beatmap,
                                                              const std::vector<double>& bpms,
                                                              const std::vector<std::string>& wavs,
                                                              const std::vector<std::string>& bmps) const
{
    ChartIds ids(bpms, wavs, bmps);
    return MakeNotes(beatmap, _Settings, ids);
}

// The song, sound effects and videos, and the hit objects (one note per hold), without ids.
std::vector<TscConverter::_Note> TscConverter::_GenerateBmsonNotes(const Osu::OsuBeatmap& beatmap) const
{
    NoIds ids;
    return MakeNotes(beatmap, _Settings, ids);
}

} // namespace Tapscribe
