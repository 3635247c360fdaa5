#include "converter/NoteList.h"
#include "converter/SortedSet.h"
#include "converter/bms/ChartIds.h"
#include "converter/bms/Scrolls.h"
#include "converter/bms/Signatures.h"
#include "converter/bms/Tempos.h"

namespace Tapscribe {

using _Detail::Note;

namespace {

template <class T, class U>
Bms::BmsReferenceId IdOf(const std::vector<T>& list, const U& value)
{
    return _Detail::ReferenceIdOf(std::uint64_t{_Detail::PlaceOf(list, value)} + 1);
}

// The ids of a BMS chart: a note names its tempo, sound or picture by the place of the entry
// in its list, and a hit object's note lies on the key channel of its column (a hold on the
// long-note channel). An id out of range fails at the first note that needs it.
class BmsNoteIds {
public:
    static constexpr bool HoldEnds = true;
    static constexpr const char* const& Signature = _Detail::Signatures::GenerateNotes;

    BmsNoteIds(const TscConverterSettings& settings, const std::vector<double>& bpms,
               const std::vector<std::string>& wavs, const std::vector<std::string>& bmps)
        : _KeyMap(settings.KeyMap), _Bpms(bpms), _Wavs(wavs), _Bmps(bmps), _KeySounds(wavs)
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

    std::size_t Columns() const { return _KeyMap.size(); }
    std::uint8_t Key(std::size_t column, bool hold) const
    {
        return static_cast<std::uint8_t>(_KeyMap[column] + (hold ? _Detail::LongNoteShift : 0));
    }

private:
    const std::vector<std::uint8_t>& _KeyMap;
    const std::vector<double>& _Bpms;
    const std::vector<std::string>& _Wavs;
    const std::vector<std::string>& _Bmps;
    _Detail::KeySoundPlaces _KeySounds;
};

// A note on the tempo channel for every timing point that changes the tempo.
void AppendTempoNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, const BmsNoteIds& ids,
                      std::vector<Note>& notes)
{
    if (!settings.UseTimingPoints)
        return;
    _Detail::ForEachTempo(beatmap.TimingPoints, _Detail::TempoFromInherited(settings),
                          [&](std::size_t place, double tempo) {
                              const auto& point = beatmap.TimingPoints[place];
                              notes.push_back(_Detail::MakeNote(_Detail::BpmChannel, ids.Tempo(tempo), point.Offset,
                                                                _Detail::NoteOrigin::TimingPoint, place));
                          });
}

// A note on the scroll channel for every change of the scroll speed.
void AppendScrollNotes(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, std::vector<Note>& notes)
{
    const std::vector<_Detail::ScrollChange> changes = _Detail::ChartScrollChanges(beatmap, settings);
    const std::vector<double> speeds = _Detail::ScrollSpeeds(changes);
    for (const _Detail::ScrollChange& change : changes)
        notes.push_back(_Detail::MakeNote(Bms::ScrollChannel, IdOf(speeds, change.Rate),
                                          static_cast<std::int32_t>(change.Time), _Detail::NoteOrigin::TimingPoint,
                                          0));
}

} // namespace

// Tempo changes, scroll speeds, the song, sound effects and videos, and the hit objects (two notes per hold).
std::vector<TscConverter::_Note> TscConverter::_GenerateNotes(const Osu::OsuBeatmap& beatmap,
                                                              const std::vector<double>& bpms,
                                                              const std::vector<std::string>& wavs,
                                                              const std::vector<std::string>& bmps) const
{
    BmsNoteIds ids(_Settings, bpms, wavs, bmps);
    std::vector<Note> notes;
    notes.reserve(_Detail::MostNotes(beatmap));
    AppendTempoNotes(beatmap, _Settings, ids, notes);
    AppendScrollNotes(beatmap, _Settings, notes);
    _Detail::AppendNotes(beatmap, _Settings, ids, notes);
    return notes;
}

} // namespace Tapscribe
