#pragma once

#include <cmath>
#include <cstdint>

namespace Tapscribe {

// The number of columns of a mania beatmap: CircleSize cut toward zero, kept to its low
// 8 bits. A value no 64-bit integer can hold (NaN, infinities, 1e300) counts as 0 keys
// rather than being converted out of range.
inline std::uint8_t KeyCount(double circleSize)
{
    const double whole = std::trunc(circleSize);
    constexpr double Limit = 9223372036854775808.0; // 2^63
    if (!(whole >= -Limit && whole < Limit))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(whole));
}

} // namespace Tapscribe
