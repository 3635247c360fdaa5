/*
 * Runs the bmson conversion as a fixed chain of steps, announcing each before it starts; the last
 * step combines the results of all the others.
 */
#include "converter/TscConverter.h"
#include "converter/bmson/BmsonTiming.h"
#include "converter/bmson/PulseMap.h"

namespace Tapscribe {

Bmson::BmsonBeatmap TscConverter::ConvertToBmson(const Osu::OsuBeatmap& beatmap) const
{
    _Announce("Generating BPMs...");
    const std::vector<_Detail::TimingSection> sections = _GenerateTimingSections(beatmap);
    _Announce("Generating WAVs...");
    const std::vector<std::string> wavs = _GenerateWavs(beatmap);
    _Announce("Generating BMPs...");
    const std::vector<std::string> bmps = _GenerateBmps(beatmap);
    _Announce("Generating notes...");
    const std::vector<_Note> notes = _GenerateBmsonNotes(beatmap);
    _Announce("Converting time to position...");
    // The notes must not be empty: the chart's span is first set from the front and back of the
    // list.
    const _Detail::PulseMap pulses = _ConvertTimeToPulse(beatmap, notes, sections);
    _Announce("Generating bmson beatmap...");
    return _GenerateBmsonBeatmap(beatmap, notes, sections, pulses, wavs, bmps);
}

} // namespace Tapscribe
