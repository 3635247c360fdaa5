#include "songs/FileSpellings.h"

#include "songs/SongNames.h"

#include <memory>
#include <optional>
#include <array>
#include <cstdint>

namespace Tapscribe::Songs {

namespace {

// The hit objects of a beatmap share one text per sample name, and millions of objects name
// a few hundred files: a text is spelled again only when another took its slot here, which
// costs a spelling that changes nothing (a text spelled once is the song's spelling).
class SpelledTexts {
public:
    bool Spelled(const std::string* text)
    {
        const std::string*& slot = _Slots[(reinterpret_cast<std::uintptr_t>(text) >> 4) % _Slots.size()];
        if (slot == text)
            return true;
        slot = text;
        return false;
    }

private:
    std::array<const std::string*, 4096> _Slots{};
};

} // namespace

void FileSpellings::Spell(Osu::OsuBeatmap& beatmap)
{
    _Spell(beatmap.AudioFilename);
    for (const auto& event : beatmap.Events)
        _Spell(event->Filename);
    // A chart names each object's own sample alone, never a slider node's.
    const auto texts = std::make_unique<SpelledTexts>();
    for (const auto& object : beatmap.HitObjects)
        if (const std::string* sample = object->SampleFilename.get(); sample && !texts->Spelled(sample))
            _Spell(*object->SampleFilename);
}

void FileSpellings::_Spell(std::string& name)
{
    // A name once spelled always spells the same: the first spelling of a file stays.
    const auto known = _Known.find(name);
    if (known != _Known.end()) {
        name = known->second;
        return;
    }
    std::string& spelled = _Known[name];
    if (const std::optional<std::string> safe = SafeName(name))
        name = _ByFoldedName.try_emplace(FoldedName(*safe), name).first->second;
    spelled = name;
}

} // namespace Tapscribe::Songs
