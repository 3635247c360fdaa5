#pragma once

#include "osu/OsuHitObjects.h"

#include <cstddef>
#include <memory>
#include <tuple>
#include <vector>

namespace Osu::_Detail {

// The hit objects of one read, kept in blocks rather than in an allocation each: a large map
// has millions, and an allocation per object (with its own reference count) cost a third more
// memory. Each object's pointer shares ownership of the whole store, so an object lives as long
// as anything holds it, as one made with make_shared does.
class HitObjectStore {
public:
    // A new object of the store held by store, default-constructed.
    template <class Object>
    static std::shared_ptr<Object> Make(const std::shared_ptr<HitObjectStore>& store)
    {
        Object& object = std::get<_Blocks<Object>>(store->_Objects).New();
        return std::shared_ptr<Object>(store, &object);
    }

private:
    // Objects never move once made: a block is filled up to the room it was given.
    template <class Object>
    class _Blocks {
    public:
        Object& New()
        {
            if (_Made.empty() || _Made.back().size() == _Made.back().capacity()) {
                _Made.emplace_back();
                // Small beatmaps take small blocks; a large one, blocks of a few thousand.
                _Made.back().reserve(_Made.size() < 6 ? std::size_t{64} << _Made.size() : MostPerBlock);
            }
            return _Made.back().emplace_back();
        }

    private:
        static constexpr std::size_t MostPerBlock = 4096;
        std::vector<std::vector<Object>> _Made;
    };

    std::tuple<_Blocks<OsuCircle>, _Blocks<OsuSlider>, _Blocks<OsuSpinner>, _Blocks<OsuHold>> _Objects;
};

} // namespace Osu::_Detail
