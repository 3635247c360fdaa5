#pragma once

#include "osu/OsuBeatmap.h"
#include "osu/OsuEvents.h"

#include <string>

namespace Tapscribe::_Detail {

// The picture the game shows behind the lanes: the first background event's, or none.
inline const std::string* FirstBackground(const Osu::OsuBeatmap& beatmap)
{
    for (const auto& event : beatmap.Events)
        if (dynamic_cast<const Osu::OsuBackgroundEvent*>(event.get()))
            return &event->Filename;
    return nullptr;
}

} // namespace Tapscribe::_Detail
