#pragma once

#include "bms/BmsBeatmap.h"
#include "bms/BmsIds.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tapscribe {

// Derives a BMS chart from an osu!mania beatmap in six steps, printing a progress line
// before each.
class TscConverter {
public:
    explicit TscConverter(const TscConverterSettings& settings) : _Settings(settings) {}

    Bms::BmsBeatmap Convert(const Osu::OsuBeatmap& beatmap) const;

    enum class _NoteOrigin : std::int32_t { TimingPoint = 0, Event = 1, HitObject = 2 };

    struct _Note {
        std::uint8_t Channel = 0;
        Bms::BmsReferenceId Id;
        // Time (ms) until positions are computed, then Position (measures).
        union {
            std::int32_t Time;
            double Position;
        };
        _NoteOrigin Origin = _NoteOrigin::TimingPoint;
        std::uint64_t Index = 0;

        _Note() : Time(0) {}
    };

    using _ChannelGrids = std::map<std::uint8_t, std::map<std::uint8_t, Bms::BmsReferenceId>>;
    using _BgmGrid = std::multimap<std::uint8_t, Bms::BmsReferenceId>;

private:
    friend struct TscConverterSteps; // lets the unit tests run one step at a time

    std::vector<double> _GenerateBpms(const Osu::OsuBeatmap& beatmap) const;
    std::vector<std::string> _GenerateWavs(const Osu::OsuBeatmap& beatmap) const;
    std::vector<std::string> _GenerateBmps(const Osu::OsuBeatmap& beatmap) const;
    std::vector<_Note> _GenerateNotes(const Osu::OsuBeatmap& beatmap, const std::vector<double>& bpms,
                                      const std::vector<std::string>& wavs,
                                      const std::vector<std::string>& bmps) const;
    void _ConvertTimeToPosition(const Osu::OsuBeatmap& beatmap, std::vector<_Note>& notes,
                                const std::vector<double>& bpms) const;
    Bms::BmsBeatmap _GenerateBmsBeatmap(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                        const std::vector<double>& bpms, const std::vector<std::string>& wavs,
                                        const std::vector<std::string>& bmps) const;
    void _FlushMeasure(Bms::BmsBeatmap& chart, std::uint16_t measure, const _ChannelGrids& channelGrids,
                       const _BgmGrid& bgmGrid) const;

    const TscConverterSettings& _Settings;
};

} // namespace Tapscribe
