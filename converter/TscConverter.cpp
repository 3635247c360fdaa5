#include "converter/TscConverter.h"

#include <iostream>

namespace Tapscribe {

namespace {

// Flushed at once, so the line naming a step is visible before the step runs or fails.
void Announce(const char* step)
{
    std::cout << step << '\n' << std::flush;
}

} // namespace

Bms::BmsBeatmap TscConverter::Convert(const Osu::OsuBeatmap& beatmap) const
{
    Announce("Generating BPMs...");
    const std::vector<double> bpms = _GenerateBpms(beatmap);
    Announce("Generating WAVs...");
    const std::vector<std::string> wavs = _GenerateWavs(beatmap);
    Announce("Generating BMPs...");
    const std::vector<std::string> bmps = _GenerateBmps(beatmap);
    Announce("Generating notes...");
    std::vector<_Note> notes = _GenerateNotes(beatmap, bpms, wavs, bmps);
    Announce("Converting time to position...");
    _ConvertTimeToPosition(beatmap, notes, bpms);
    Announce("Generating BMS beatmap...");
    return _GenerateBmsBeatmap(beatmap, notes, bpms, wavs, bmps);
}

Bmson::BmsonBeatmap TscConverter::ConvertToBmson(const Osu::OsuBeatmap& beatmap) const
{
    Announce("Generating BPMs...");
    const std::vector<_Detail::TempoChange> tempos = _GenerateTempoChanges(beatmap);
    Announce("Generating WAVs...");
    const std::vector<std::string> wavs = _GenerateWavs(beatmap);
    Announce("Generating BMPs...");
    const std::vector<std::string> bmps = _GenerateBmps(beatmap);
    Announce("Generating notes...");
    const std::vector<_Note> notes = _GenerateBmsonNotes(beatmap);
    Announce("Converting time to position...");
    const _Detail::PulseMap pulses = _ConvertTimeToPulse(beatmap, notes, tempos);
    Announce("Generating bmson beatmap...");
    return _GenerateBmsonBeatmap(beatmap, notes, pulses, wavs, bmps);
}

} // namespace Tapscribe
