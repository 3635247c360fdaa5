#pragma once

#include "converter/SortedSet.h"
#include "converter/TextMemo.h"
#include "osu/OsuHitObjects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tapscribe::_Detail {

// The place in the sound list of every sound a key plays, found by its name once. The reader
// gives objects that name the same file one shared text, so most objects are answered by the
// text's address, without hashing the name.
class KeySoundPlaces {
public:
    explicit KeySoundPlaces(const std::vector<std::string>& wavs) : _Wavs(wavs) {}

    std::size_t operator()(const std::string& name)
    {
        if (!_Recent) // made at the first key sound, which most maps lack: the table is 64 KB
            _Recent = std::make_unique<TextMemo<std::size_t>>();
        auto& recent = _Recent->For(&name);
        if (recent.Text != &name)
            recent = {&name, _ByName(name)};
        return recent.Remembered;
    }

private:
    std::size_t _ByName(const std::string& name)
    {
        const auto known = _Known.find(name);
        if (known != _Known.end())
            return known->second;
        const std::size_t place = PlaceOf(_Wavs, name);
        _Known.emplace(name, place);
        return place;
    }

    const std::vector<std::string>& _Wavs;
    std::unique_ptr<TextMemo<std::size_t>> _Recent;
    std::unordered_map<std::string_view, std::size_t> _Known;
};

// Column = X * keys / 512; an X of 512 or more stays in the last column, as in the game.
// keyCount is at least 1.
inline std::size_t ColumnOf(const Osu::OsuHitObject& object, std::uint8_t keyCount)
{
    const std::uint32_t column = std::uint32_t{object.X} * keyCount / 512;
    return std::min<std::uint32_t>(column, keyCount - 1u);
}

} // namespace Tapscribe::_Detail
