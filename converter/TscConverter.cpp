#include "converter/TscConverter.h"

#include <iostream>

namespace Tapscribe {

void TscConverter::_Announce(const char* step) const
{
    if (_Progress)
        *_Progress << step << '\n' << std::flush;
}

Bms::BmsBeatmap TscConverter::Convert(const Osu::OsuBeatmap& beatmap) const
{
    _Announce("Generating BPMs...");
    const std::vector<double> bpms = _GenerateBpms(beatmap);
    _Announce("Generating WAVs...");
    const std::vector<std::string> wavs = _GenerateWavs(beatmap);
    _Announce("Generating BMPs...");
    const std::vector<std::string> bmps = _GenerateBmps(beatmap);
    _Announce("Generating notes...");
    std::vector<_Note> notes = _GenerateNotes(beatmap, bpms, wavs, bmps);
    _Announce("Converting time to position...");
    _ConvertTimeToPosition(beatmap, notes, bpms);
    _Announce("Generating BMS beatmap...");
    return _GenerateBmsBeatmap(beatmap, notes, bpms, wavs, bmps);
}

Bmson::BmsonBeatmap TscConverter::ConvertToBmson(const Osu::OsuBeatmap& beatmap) const
{
    _Announce("Generating BPMs...");
    const std::vector<_Detail::TempoChange> tempos = _GenerateTempoChanges(beatmap);
    _Announce("Generating WAVs...");
    const std::vector<std::string> wavs = _GenerateWavs(beatmap);
    _Announce("Generating BMPs...");
    const std::vector<std::string> bmps = _GenerateBmps(beatmap);
    _Announce("Generating notes...");
    const std::vector<_Note> notes = _GenerateBmsonNotes(beatmap);
    _Announce("Converting time to position...");
    const _Detail::PulseMap pulses = _ConvertTimeToPulse(beatmap, notes, tempos);
    _Announce("Generating bmson beatmap...");
    return _GenerateBmsonBeatmap(beatmap, notes, pulses, wavs, bmps);
}

} // namespace Tapscribe
