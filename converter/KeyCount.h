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

// The columns the game plays a mania beatmap with: CircleSize held to 1 to 18 (NaN as 1), as
// the single-precision number the game keeps, rounded half to even; above 10 two stages of
// half as many columns each, so 11 plays as 5 + 5 and 17 as 8 + 8.
inline std::uint8_t GameKeyCount(double circleSize)
{
    constexpr double Fewest = 1.0;
    constexpr double Most = 18.0;
    constexpr int MostInOneStage = 10;
    const double held = !(circleSize >= Fewest) ? Fewest : circleSize > Most ? Most : circleSize;
    const double size = static_cast<float>(held);
    const double below = std::floor(size);
    const double rest = size - below;
    int columns = static_cast<int>(below);
    if (rest > 0.5 || (rest == 0.5 && columns % 2 == 1))
        ++columns;
    if (columns > MostInOneStage)
        columns = columns / 2 * 2;
    return static_cast<std::uint8_t>(columns);
}

} // namespace Tapscribe
