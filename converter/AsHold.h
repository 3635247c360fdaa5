#pragma once

#include "osu/OsuHitObjects.h"

#include <typeinfo>

namespace Tapscribe::_Detail {

// The object as a hold, or null. dynamic_cast walks the class tree for every object; the
// exact type answers for the two kinds a mania beatmap holds, with the same result.
inline const Osu::OsuHold* AsHold(const Osu::OsuHitObject& object)
{
    const std::type_info& type = typeid(object);
    if (type == typeid(Osu::OsuCircle))
        return nullptr;
    if (type == typeid(Osu::OsuHold))
        return static_cast<const Osu::OsuHold*>(&object);
    return dynamic_cast<const Osu::OsuHold*>(&object);
}

} // namespace Tapscribe::_Detail
