#pragma once

#include "converter/TscException.h"
#include "osu/OsuBeatmap.h"

namespace Tapscribe {

// An empty file, random bytes and a file in UTF-16 all read as a beatmap without hit objects,
// whose chart would play nothing: a .bmson run and the song mode refuse it rather than write
// an empty chart and report success.
inline void RequireHitObjects(const Osu::OsuBeatmap& beatmap)
{
    if (beatmap.HitObjects.empty())
        throw TscException("The beatmap has no hit objects");
}

} // namespace Tapscribe
