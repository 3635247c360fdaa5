#include "converter/NoteList.h"
#include "converter/bmson/Signatures.h"

namespace Tapscribe {

namespace {

// A bmson chart finds what a note plays by the note's origin, has tempos of its own and a hold
// as one note: its notes carry no ids, and no limit on their number applies. A hit object's
// note carries the lane (x) of its column.
class BmsonNoteIds {
public:
    static constexpr bool HoldEnds = false;
    static constexpr const char* const& Signature = _Detail::Signatures::GenerateBmsonNotes;

    explicit BmsonNoteIds(const TscConverterSettings& settings) : _Lanes(settings.Lanes) {}

    static Bms::BmsReferenceId Sound(const std::string&) { return {}; }
    static Bms::BmsReferenceId Video(const std::string&) { return {}; }
    static Bms::BmsReferenceId KeySound(const std::string&) { return {}; }
    static Bms::BmsReferenceId Silent() { return {}; }

    std::size_t Columns() const { return _Lanes.size(); }
    std::uint8_t Key(std::size_t column, bool) const { return _Lanes[column]; }

private:
    const std::vector<std::uint8_t>& _Lanes;
};

} // namespace

// The song, sound effects and videos, and the hit objects (one note per hold), without ids.
std::vector<TscConverter::_Note> TscConverter::_GenerateBmsonNotes(const Osu::OsuBeatmap& beatmap) const
{
    BmsonNoteIds ids(_Settings);
    std::vector<_Note> notes;
    notes.reserve(_Detail::MostNotes(beatmap));
    _Detail::AppendNotes(beatmap, _Settings, ids, notes);
    return notes;
}

} // namespace Tapscribe
