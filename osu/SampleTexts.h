#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Osu::_Detail {

// A beatmap names a few hundred key sounds over up to millions of hit objects. Objects that
// name the same file share one text: nothing changes a text once it is read, and a text per
// object would double the memory of a large beatmap. Past SampleLimit names (a beatmap that
// names a new file at nearly every object) the rest get texts of their own.
class SampleTexts {
public:
    static constexpr std::size_t SampleLimit = 1 << 16;

    // The text holding name: the one given before for the same name while the table has room.
    std::shared_ptr<std::string> operator()(std::string_view name)
    {
        std::shared_ptr<std::string>& recent = _Recent[QuickHash(name) % _Recent.size()];
        if (recent && *recent == name)
            return recent;
        recent = Find(name);
        return recent;
    }

    // How many names the table keeps.
    std::size_t Size() const { return _Texts.size(); }

private:
    std::shared_ptr<std::string> Find(std::string_view name);

    // A few cycles, where the map's hash and bucket search cost tens: the length and the first
    // and last eight bytes, which hold what tells "kick03.wav" from "kick04.wav". Names that
    // differ only in their middle share a slot and take turns in it.
    static std::size_t QuickHash(std::string_view name)
    {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        const std::size_t size = name.size();
        const std::size_t part = size < 8 ? size : 8;
        if (part != 0) {
            std::memcpy(&head, name.data(), part);
            std::memcpy(&tail, name.data() + size - part, part);
        }
        const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15u) ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^ size;
        return static_cast<std::size_t>(mixed ^ (mixed >> 29) ^ (mixed >> 47));
    }

    std::unordered_map<std::string_view, std::shared_ptr<std::string>> _Texts;
    // The text last found for each quick hash: any number of names of one beatmap, usually.
    std::array<std::shared_ptr<std::string>, 4096> _Recent;
};

} // namespace Osu::_Detail
