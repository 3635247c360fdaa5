#pragma once

#include "bms/BmsDataUnits.h"
#include "bms/BmsIds.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Bms {

class BmsBeatmap {
public:
    BmsBeatmap();
    BmsBeatmap(BmsBeatmap&&) = default;
    BmsBeatmap& operator=(BmsBeatmap&&) = default;
    // A member-wise copy would share its data units with the original through the pointers in
    // DataUnits.
    BmsBeatmap(const BmsBeatmap&) = delete;
    BmsBeatmap& operator=(const BmsBeatmap&) = delete;

    // The whole .bms text: header field, definition field, main-data field.
    std::string ToString() const;

    std::uint8_t Player = 1;
    std::string Genre;
    std::string Title;
    std::string Subtitle;
    std::string Artist;
    double Bpm = 0.0;
    std::int64_t PlayLevel = 0;
    std::uint8_t Rank = 3;
    std::optional<std::int64_t> DefExRank; // "#DEFEXRANK", only when set: the judge in percent
    std::uint64_t Total = 0;
    std::string StageFile;
    std::string Preview; // "#PREVIEW", only when set: the song list's clip of the song
    std::uint8_t LnType = 1;
    BmsReferenceId LnObj;
    std::uint8_t Difficulty = 1;
    std::map<BmsReferenceId, std::string> Wavs;
    std::map<BmsReferenceId, std::string> Bmps;
    std::map<BmsReferenceId, double> Bpms;
    // "#SCROLL01 0.5": scroll speeds the scroll channel names; no lines when empty.
    std::map<BmsReferenceId, double> Scrolls;
    // Written in vector order, without sorting by measure or channel; null entries are skipped.
    std::vector<std::shared_ptr<BmsDataUnit>> DataUnits;
};

} // namespace Bms
