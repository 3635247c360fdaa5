#include "converter/Difficulty.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tapscribe::_Detail {

namespace {

// beatoraja's GREAT window at judge_rank 100, by mode; a mode it does not know plays as beat-7k.
// beat-10k is judged as its two beat-5k sides are; the keyboard modes have windows of their own.
double GreatWindow(std::string_view modeHint)
{
    if (modeHint.starts_with("keyboard-"))
        return 90.0;
    return modeHint == "beat-5k" || modeHint == "beat-10k" || modeHint == "popn-9k" ? 50.0 : 60.0;
}

} // namespace

// Of all the windows the Great one matters most for score: osu!'s is 64.5 - 3 OD ms. OD is
// held to the game's 0 to 10; a map without it, or with a NaN, plays at the game's default of 5.
double JudgeRank(const Osu::OsuBeatmap& beatmap, std::string_view modeHint)
{
    constexpr double GameDefault = 5.0;
    const double given = beatmap.OverallDifficulty;
    const double od = !beatmap.HasOverallDifficulty || std::isnan(given) ? GameDefault : std::clamp(given, 0.0, 10.0);
    return std::round(100.0 * (64.5 - 3.0 * od) / GreatWindow(modeHint));
}

std::uint8_t NearestRank(double judgeRank)
{
    constexpr std::array<double, 4> Scales{25.0, 50.0, 75.0, 100.0};
    std::uint8_t nearest = 0;
    for (std::uint8_t rank = 1; rank < Scales.size(); ++rank)
        if (std::abs(judgeRank - Scales[rank]) <= std::abs(judgeRank - Scales[nearest]))
            nearest = rank;
    return nearest;
}

std::int64_t DefExRank(double judgeRank, bool popn)
{
    const std::int64_t normal = popn ? 70 : 75;
    const auto rank = static_cast<std::int64_t>(judgeRank);
    return (rank * 100 + normal - 1) / normal;
}

std::int64_t Level(double stars)
{
    constexpr double Highest = 1e15; // far above any map, and exact as an integer
    return std::isfinite(stars) ? static_cast<std::int64_t>(std::round(std::clamp(stars, 0.0, Highest))) : 0;
}

// The game's classes: Easy, Normal, Hard, Insane, then Expert and Expert+ as one.
std::uint8_t DifficultyClass(double stars)
{
    constexpr std::array<double, 4> Below{2.0, 2.7, 4.0, 5.3};
    if (std::isnan(stars))
        return 1;
    const auto above = std::count_if(Below.begin(), Below.end(), [stars](double limit) { return stars >= limit; });
    return static_cast<std::uint8_t>(1 + above);
}

// max(260, 7.605 n / (0.01 n + 6.5)): it rises with the notes towards 760.5.
double DefaultTotal(std::uint64_t notes)
{
    const auto n = static_cast<double>(notes);
    return std::max(260.0, 7.605 * n / (0.01 * n + 6.5));
}

} // namespace Tapscribe::_Detail
