#include "converter/TscConverter.h"
#include "converter/bmson/BmsonTiming.h"

namespace Tapscribe {

// The uninherited timing points as the game plays them: a bmson chart changes its tempo only
// where the beat does, and draws its bar lines from them. Slider velocity only changes how
// fast the lanes scroll.
std::vector<_Detail::TimingSection> TscConverter::_GenerateTimingSections(const Osu::OsuBeatmap& beatmap) const
{
    return _Detail::TimingSections(beatmap, _Settings);
}

} // namespace Tapscribe
