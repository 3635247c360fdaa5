#include "converter/SortedSet.h"
#include "converter/TextMemo.h"
#include "converter/TscConverter.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Tapscribe {

namespace {

// A name used by a million hit objects is kept once before anything is sorted: sorting every
// use would compare strings n log n times for a list of at most a few thousand names.
class NameSet {
public:
    void Add(std::string_view name)
    {
        if (_Seen.insert(name).second)
            _Names.push_back(name);
    }

    std::vector<std::string> Sorted()
    {
        _Detail::SortDistinct(_Names);
        return std::vector<std::string>(_Names.begin(), _Names.end());
    }

private:
    std::unordered_set<std::string_view> _Seen;
    std::vector<std::string_view> _Names;
};

} // namespace

// Every sound the chart defines: the song, then (by the settings) the key sounds and the
// sound-effect events; distinct, in byte order. Place + 1 is the "#WAVxx" id.
std::vector<std::string> TscConverter::_GenerateWavs(const Osu::OsuBeatmap& beatmap) const
{
    NameSet names;
    names.Add(beatmap.AudioFilename); // also when empty: the song note needs an id
    if (_Settings.UseKeySounds) {
        // Objects that name one file mostly share its text: a text just added is not added again.
        // The table (64 KB) is made at the first object with a sound, which most maps lack.
        std::unique_ptr<_Detail::TextMemo<bool>> added;
        for (const auto& object : beatmap.HitObjects) {
            const std::string* text = object->SampleFilename.get();
            if (!text)
                continue;
            if (!added)
                added = std::make_unique<_Detail::TextMemo<bool>>();
            auto& slot = added->For(text);
            if (slot.Text == text)
                continue;
            slot.Text = text;
            names.Add(*text);
        }
    }
    if (_Settings.UseEventSounds)
        for (const auto& event : beatmap.Events)
            if (dynamic_cast<const Osu::OsuSoundEffectEvent*>(event.get()))
                names.Add(event->Filename);
    return names.Sorted();
}

// Every video the chart shows; background pictures go to the header's stage file instead.
std::vector<std::string> TscConverter::_GenerateBmps(const Osu::OsuBeatmap& beatmap) const
{
    NameSet names;
    if (_Settings.UseBga)
        for (const auto& event : beatmap.Events)
            if (dynamic_cast<const Osu::OsuVideoEvent*>(event.get()))
                names.Add(event->Filename);
    return names.Sorted();
}

} // namespace Tapscribe
