#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Tapscribe::_Detail {

// What was last worked out for a text, found by the text's address in a fixed table. Hit
// objects that name one file share its text, so a map of millions of objects asks about a few
// hundred addresses: most questions end here, without hashing a name or searching a map.
// Two texts may share a slot; the later one then takes it over.
template <class Value>
class TextMemo {
public:
    struct Slot {
        const std::string* Text = nullptr;
        Value Remembered{};
    };

    // The slot of this text; it remembers something for it when its Text is this text.
    Slot& For(const std::string* text)
    {
        // Texts are allocated at least 16 bytes apart; the low bits tell nothing.
        return _Slots[(reinterpret_cast<std::uintptr_t>(text) >> 4) % _Slots.size()];
    }

private:
    std::array<Slot, 4096> _Slots{};
};

} // namespace Tapscribe::_Detail
