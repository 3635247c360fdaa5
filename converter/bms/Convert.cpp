#include "converter/TscConverter.h"

namespace Tapscribe {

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
    const double leadIn = _ConvertTimeToPosition(beatmap, notes, bpms);
    _Announce("Generating BMS beatmap...");
    return _GenerateBmsBeatmap(beatmap, notes, bpms, wavs, bmps, leadIn);
}

} // namespace Tapscribe
