#pragma once

#include "bms/BmsBeatmap.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::_Detail {

// A .bms chart made for players (ConversionOptions::ForPlayers): the header values a player
// lists, and every text in the Shift_JIS that players read a .bms in.

// Title and artist as the game shows them where Shift_JIS can write them, else the romanised
// ones; the difficulty name as the subtitle; level, judge, gauge total and difficulty class.
void FillPlayerHeader(Bms::BmsBeatmap& chart, const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings);

// The files of a chart named for players: in Shift_JIS where it can write the name, otherwise
// by an ASCII name made from it.
struct PlayerFiles {
    std::vector<std::string> Files;            // the names they need beside the chart
    std::map<std::string, std::string> Sources; // an ASCII name -> the beatmap's name
};
PlayerFiles NameFilesForPlayers(Bms::BmsBeatmap& chart);

// "file-" and 16 hexadecimal digits of the name's hash, and its extension where that is plain:
// "ドラム.wav" and "ドラム.WAV" have names of their own.
std::string AsciiFileName(std::string_view name);

// The notes beatoraja counts in a .bms: each object of a key channel, and each long note once
// (as its default LN mode does).
std::uint64_t PlayedNotes(const Bms::BmsBeatmap& chart);

} // namespace Tapscribe::_Detail
