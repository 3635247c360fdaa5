#pragma once

#include "bms/BmsBeatmap.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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
class AsciiNames;
// names: the song's record of ASCII names given, none for a single run.
PlayerFiles NameFilesForPlayers(Bms::BmsBeatmap& chart, AsciiNames* names = nullptr);

// "file-" and 16 hexadecimal digits of the name's hash, and its extension where that is plain:
// "ドラム.wav" and "ドラム.WAV" have names of their own. A second and later try adds "-2",
// "-3", ... to the hash.
std::string AsciiFileName(std::string_view name, std::size_t attempt = 1);

// The ASCII names of one song's files, each name given once, by every chart of the song: the
// hash is public, so a song may hold a file of that name (or two names of one hash), and a
// name that is taken passes to the next try. The same song gives the same names every run.
class AsciiNames {
public:
    // taken: the names the song's files have (and any it writes), ASCII letters in lower case
    // and "/" as the separator.
    explicit AsciiNames(std::set<std::string> taken) : _Taken(std::move(taken)) {}

    const std::string& NameFor(const std::string& name);

private:
    std::set<std::string> _Taken;
    std::map<std::string, std::string> _Given;
};

// The notes beatoraja counts in a .bms: each object of a key channel, and each long note once
// (as its default LN mode does).
std::uint64_t PlayedNotes(const Bms::BmsBeatmap& chart);

} // namespace Tapscribe::_Detail
