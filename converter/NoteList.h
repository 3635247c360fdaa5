#pragma once

#include "converter/AsHold.h"
#include "converter/Channels.h"
#include "converter/KeySounds.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"
#include "text/Message.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Tapscribe::_Detail {

// The notes of a beatmap, as both formats list them. What a note names (its id) and where a
// column goes (its key channel or lane) is the format's own: an Ids class of each side says it.
//
// An Ids class has:
//   static bool HoldEnds                  a second note per hold, at its end
//   static const char* Signature          the step that raises the errors
//   Sound(name), Video(name), KeySound(name), Silent()   the ids of notes
//   Columns()                             the columns its key map has
//   Key(column, hold)                     the channel or lane of a hit object's note

Note MakeNote(std::uint8_t channel, Bms::BmsReferenceId id, std::int32_t time, NoteOrigin origin,
              std::uint64_t index);

// Stable by time, like std::stable_sort, but linear.
void SortByTime(std::vector<Note>& notes);

// Room for the case where every hit object is a hold: what no note fills is never touched,
// so it costs address space, not memory, and no pass over the objects is needed to count them.
inline std::size_t MostNotes(const Osu::OsuBeatmap& beatmap)
{
    // A timing point may give a tempo change and a scroll speed.
    return 2 * beatmap.TimingPoints.size() + beatmap.Events.size() + 1 + 2 * beatmap.HitObjects.size();
}

template <class Ids>
TscException NotesError(const char* reason)
{
    return TscException(Text::MessageIn(Ids::Signature, reason));
}

// Every time of a beatmap counts from the start of its audio file, so the song starts at 0;
// AudioLeadIn is silence the game plays before that. A player that sounds the song later
// has it start earlier, to the millisecond (a .bmson chart places it exactly). The song comes
// from no list: it is marked as an event at no place (Index = the largest 64-bit number).
// The song's note, as AppendSongNote marks it.
inline bool IsSongNote(const Note& note)
{
    return note.Channel == BgmChannel && note.Origin == NoteOrigin::Event &&
           note.Index == std::numeric_limits<std::uint64_t>::max();
}

template <class Ids>
void AppendSongNote(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, Ids& ids,
                    std::vector<Note>& notes)
{
    const auto start = static_cast<std::int32_t>(-std::lround(settings.SongDelay));
    notes.push_back(MakeNote(BgmChannel, ids.Sound(beatmap.AudioFilename), start, NoteOrigin::Event,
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
                notes.push_back(
                    MakeNote(BgmChannel, ids.Sound(sound->Filename), sound->Time, NoteOrigin::Event, place));
        } else if (const auto* video = dynamic_cast<const Osu::OsuVideoEvent*>(event)) {
            if (settings.UseBga)
                notes.push_back(
                    MakeNote(BgaChannel, ids.Video(video->Filename), video->Time, NoteOrigin::Event, place));
        }
    }
}

// The notes of the hit objects in list order: one on the key of the object's column, and for
// a hold (where the ids want it) its end first.
template <class Ids>
void AppendObjectNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, Ids& ids,
                       std::vector<Note>& notes)
{
    const std::uint8_t keyCount = settings.KeyCount;
    if (!beatmap.HitObjects.empty() && keyCount == 0)
        throw NotesError<Ids>("Key count must be at least 1");
    for (std::size_t place = 0; place < beatmap.HitObjects.size(); ++place) {
        const Osu::OsuHitObject& object = *beatmap.HitObjects[place];
        const Bms::BmsReferenceId id =
            settings.UseKeySounds && object.SampleFilename ? ids.KeySound(*object.SampleFilename) : Ids::Silent();
        const Osu::OsuHold* hold = AsHold(object);
        const std::uint8_t key = ids.Key(ColumnOf(object, keyCount), hold != nullptr);
        if (hold && Ids::HoldEnds)
            notes.push_back(MakeNote(key, id, hold->EndTime, NoteOrigin::HitObject, place));
        notes.push_back(MakeNote(key, id, object.Time, NoteOrigin::HitObject, place));
    }
}

// The song, the events and the hit objects after the notes already listed (a format's own,
// such as tempo changes), then everything sorted by time. Notes of one time keep the order of
// the groups and lists that name them, so of two tempo changes at one time the later in the
// file governs.
template <class Ids>
void AppendNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, Ids& ids,
                 std::vector<Note>& notes)
{
    AppendSongNote(beatmap, settings, ids, notes);
    AppendEventNotes(beatmap, settings, ids, notes);
    // Checked even without hit objects: the key map was chosen for this beatmap's key count.
    if (ids.Columns() != settings.KeyCount)
        throw NotesError<Ids>("Key map size mismatched");
    AppendObjectNotes(beatmap, settings, ids, notes);
    SortByTime(notes);
}

} // namespace Tapscribe::_Detail
