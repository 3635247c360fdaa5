#pragma once

#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <string_view>

namespace Tapscribe::_Detail {

// How hard a chart is, in the figures players read: bmson's judge_rank and level, and their
// .bms counterparts.

// The judge rank (percent of beatoraja's windows) whose GREAT window is osu!'s Great window
// for the beatmap's OD, in a chart of that player mode; a whole number.
double JudgeRank(const Osu::OsuBeatmap& beatmap, std::string_view modeHint);

// #RANK 0-3, whose windows beatoraja scales to 25, 50, 75 and 100 %: the one nearest the judge
// rank; of two as near, the wider.
std::uint8_t NearestRank(double judgeRank);

// #DEFEXRANK of that judge rank: beatoraja takes #DEFEXRANK n as n % of its NORMAL rank's
// scale (75 %, or 70 % for pop'n), in whole percents, so this is the least n it turns back into
// the judge rank.
std::int64_t DefExRank(double judgeRank, bool popn);

// The star rating to the nearest whole star, which is how players know a map's difficulty.
std::int64_t Level(double stars);

// #DIFFICULTY 1-5 (BEGINNER to INSANE) of the game's difficulty class for the star rating.
std::uint8_t DifficultyClass(double stars);

// The TOTAL beatoraja gives a chart of that many notes when it names none.
double DefaultTotal(std::uint64_t notes);

} // namespace Tapscribe::_Detail
