#include "converter/BmsonTiming.h"
#include "converter/TscConverter.h"

namespace Tapscribe {

// The tempo of every uninherited timing point, in time order: a bmson chart changes its tempo
// only where the beat does. Slider velocity only changes how fast the lanes scroll.
std::vector<_Detail::TempoChange> TscConverter::_GenerateTempoChanges(const Osu::OsuBeatmap& beatmap) const
{
    std::vector<_Detail::TempoChange> changes;
    for (const _Detail::TimingSection& section : _Detail::TimingSections(beatmap, _Settings))
        changes.push_back({section.Time, 60000.0 / section.BeatLength});
    return changes;
}

} // namespace Tapscribe
