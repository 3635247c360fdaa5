#pragma once

#include <charconv>
#include <concepts>
#include <string>

namespace Osu::_Detail {

// Plain decimal with a minus sign when negative; 8-bit fields come out as numbers, not characters.
template <std::integral Integer>
void AppendNumber(std::string& text, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

} // namespace Osu::_Detail
