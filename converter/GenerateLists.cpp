#include "converter/SortedSet.h"
#include "converter/TscConverter.h"

#include <string_view>

namespace Tapscribe {

namespace {

// Views into the beatmap are sorted, so a name used by a million hit objects is copied once.
std::vector<std::string> DistinctNames(std::vector<std::string_view>& names)
{
    _Detail::SortDistinct(names);
    return std::vector<std::string>(names.begin(), names.end());
}

} // namespace

// Every sound the chart defines: the song, then (by the settings) the key sounds and the
// sound-effect events; distinct, in byte order. Place + 1 is the "#WAVxx" id.
std::vector<std::string> TscConverter::_GenerateWavs(const Osu::OsuBeatmap& beatmap) const
{
    std::vector<std::string_view> names;
    names.push_back(beatmap.AudioFilename); // also when empty: the song note needs an id
    if (_Settings.UseKeySounds)
        for (const auto& object : beatmap.HitObjects)
            if (object->SampleFilename)
                names.push_back(*object->SampleFilename);
    if (_Settings.UseEventSounds)
        for (const auto& event : beatmap.Events)
            if (dynamic_cast<const Osu::OsuSoundEffectEvent*>(event.get()))
                names.push_back(event->Filename);
    return DistinctNames(names);
}

// Every video the chart shows; background pictures go to the header's stage file instead.
std::vector<std::string> TscConverter::_GenerateBmps(const Osu::OsuBeatmap& beatmap) const
{
    std::vector<std::string_view> names;
    if (_Settings.UseBga)
        for (const auto& event : beatmap.Events)
            if (dynamic_cast<const Osu::OsuVideoEvent*>(event.get()))
                names.push_back(event->Filename);
    return DistinctNames(names);
}

} // namespace Tapscribe
