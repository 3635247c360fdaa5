#pragma once

#include "bms/BmsBeatmap.h"
#include "bmson/BmsonBeatmap.h"
#include "bms/BmsIds.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace Tapscribe {

namespace _Detail {
class PulseMap;
struct TimingSection;
} // namespace _Detail

// Derives a BMS or a bmson chart from an osu!mania beatmap in six steps, printing a progress
// line before each.
class TscConverter {
public:
    // progress: where the stage lines go; none are printed without it.
    explicit TscConverter(const TscConverterSettings& settings, std::ostream* progress = &std::cout)
        : _Settings(settings), _Progress(progress)
    {
    }

    Bms::BmsBeatmap Convert(const Osu::OsuBeatmap& beatmap) const;
    // The same beatmap as bmson: the lists and notes of Convert, placed on pulses instead of
    // grid slots, with the lanes and mode of the settings.
    Bmson::BmsonBeatmap ConvertToBmson(const Osu::OsuBeatmap& beatmap) const;

    enum class _NoteOrigin : std::int32_t { TimingPoint = 0, Event = 1, HitObject = 2 };

    // Members widest first, so that a note takes 24 bytes: a large map lists millions.
    struct _Note {
        // Time (ms) until positions are computed, then Position (measures).
        union {
            std::int32_t Time;
            double Position;
        };
        std::uint64_t Index = 0;
        _NoteOrigin Origin = _NoteOrigin::TimingPoint;
        Bms::BmsReferenceId Id;
        std::uint8_t Channel = 0;

        _Note() : Time(0) {}
    };

    // The notes of one measure on every channel but 1 (converter/bms/ChannelGrids.h).
    struct _ChannelGrids;

    // The background sounds (channel 1) of one measure as (slot, id), in the order they came;
    // any number of them may share a slot.
    using _BgmGrid = std::vector<std::pair<std::uint8_t, Bms::BmsReferenceId>>;

private:
    friend struct TscConverterSteps; // lets the unit tests run one step at a time

    std::vector<double> _GenerateBpms(const Osu::OsuBeatmap& beatmap) const;
    std::vector<std::string> _GenerateWavs(const Osu::OsuBeatmap& beatmap) const;
    std::vector<std::string> _GenerateBmps(const Osu::OsuBeatmap& beatmap) const;
    std::vector<_Note> _GenerateNotes(const Osu::OsuBeatmap& beatmap, const std::vector<double>& bpms,
                                      const std::vector<std::string>& wavs,
                                      const std::vector<std::string>& bmps) const;
    // Returns the length of a lead-in measure 0 (0 for none), for _GenerateBmsBeatmap.
    double _ConvertTimeToPosition(const Osu::OsuBeatmap& beatmap, std::vector<_Note>& notes,
                                  const std::vector<double>& bpms) const;
    Bms::BmsBeatmap _GenerateBmsBeatmap(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                        const std::vector<double>& bpms, const std::vector<std::string>& wavs,
                                        const std::vector<std::string>& bmps, double leadIn = 0.0) const;
    // length: the measure's length in four beats (a meter of 3 is 0.75); other than 1 it gets
    // a length line.
    void _FlushMeasure(Bms::BmsBeatmap& chart, std::uint16_t measure, const _ChannelGrids& channelGrids,
                       const _BgmGrid& bgmGrid, double length = 1.0) const;

    std::vector<_Detail::TimingSection> _GenerateTimingSections(const Osu::OsuBeatmap& beatmap) const;
    std::vector<_Note> _GenerateBmsonNotes(const Osu::OsuBeatmap& beatmap) const;
    _Detail::PulseMap _ConvertTimeToPulse(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                          const std::vector<_Detail::TimingSection>& sections) const;
    Bmson::BmsonBeatmap _GenerateBmsonBeatmap(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                              const std::vector<_Detail::TimingSection>& sections,
                                              const _Detail::PulseMap& pulses, const std::vector<std::string>& wavs,
                                              const std::vector<std::string>& bmps) const;

    // Flushed at once, so the line naming a step is visible before the step runs or fails.
    void _Announce(const char* step) const;

    const TscConverterSettings& _Settings;
    std::ostream* _Progress;
};

namespace _Detail {

// The converter's note, as the steps' helpers name it.
using Note = TscConverter::_Note;
using NoteOrigin = TscConverter::_NoteOrigin;

} // namespace _Detail

} // namespace Tapscribe
