#include "songs/FileSpellings.h"

#include "songs/SongNames.h"

#include <memory>
#include <optional>
#include <unordered_set>

namespace Tapscribe::Songs {

namespace {

// The hit objects of a beatmap share one text per sample name, and millions of objects name
// a few hundred files: each text is spelled once, which a second time would not change.
class SharedTexts {
public:
    bool FirstTime(const std::string* text)
    {
        if (text == _Last)
            return false;
        _Last = text;
        return _Seen.insert(text).second;
    }

private:
    const std::string* _Last = nullptr;
    std::unordered_set<const std::string*> _Seen;
};

} // namespace

void FileSpellings::Spell(Osu::OsuBeatmap& beatmap)
{
    _Spell(beatmap.AudioFilename);
    for (const auto& event : beatmap.Events)
        _Spell(event->Filename);
    SharedTexts texts;
    const auto spellSample = [&](const std::shared_ptr<std::string>& sample) {
        if (sample && texts.FirstTime(sample.get()))
            _Spell(*sample);
    };
    for (const auto& object : beatmap.HitObjects) {
        spellSample(object->SampleFilename);
        if (const auto* slider = dynamic_cast<const Osu::OsuSlider*>(object.get())) {
            spellSample(slider->EndNode.SampleFilename);
            for (const Osu::OsuSliderNode& node : slider->Nodes)
                spellSample(node.SampleFilename);
        }
    }
}

void FileSpellings::_Spell(std::string& name)
{
    if (const std::optional<std::string> safe = SafeName(name))
        name = _ByFoldedName.try_emplace(FoldedName(*safe), name).first->second;
}

} // namespace Tapscribe::Songs
