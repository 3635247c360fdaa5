// Bytes through the whole pipeline: reader, converter, chart text. The first bytes choose the
// settings, the rest is the beatmap. Only the three exception types of the program may escape
// a step; anything else (another exception, a sanitizer report, a hang) is a finding.
//
// Settings bytes (missing ones count as 0, and all zeros give the program's defaults):
//   0      switches, a set bit turns one off: 1 timing points, 2 inherited timing points,
//          4 event sounds, 8 key sounds, 16 background videos; bit 32 renders bmson instead
//          of BMS, each key on the lane of its channel's last digit; bit 64 makes the BMS chart
//          one for players (header values, names in Shift_JIS)
//   1      key count, byte % 10
//   2..10  channel of each key, 11 + byte % 9
//   11     MaxGridSize, 1 + (byte + 191) % 255: 1..255, 0 gives 192
//   12     Offset: a value from OffsetTable below byte 16, else (byte - 144) / 16
//   13     Meter, 1 + (byte + 3) % 255: 1..255, 0 gives 4
//   14     Bpm: a value from BpmTable below byte 16, else byte * 1.5
// The front end guarantees the same ranges: grid 1..255, finite offset, finite bpm > 0, meter 1..255.
#include "bms/BmsBeatmap.h"
#include "bms/BmsException.h"
#include "bmson/BmsonBeatmap.h"
#include "bmson/BmsonException.h"
#include "converter/KeyCount.h"
#include "converter/PlayerChart.h"
#include "converter/TscConverter.h"
#include "converter/TscConverterSettings.h"
#include "converter/TscException.h"
#include "fuzz/FuzzTarget.h"
#include "osu/OsuBeatmap.h"
#include "osu/ReadBeatmap.h"
#include "osu/OsuException.h"

#include <array>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t SettingsSize = 15;
constexpr double Largest = std::numeric_limits<double>::max();
constexpr double Tiniest = std::numeric_limits<double>::denorm_min();

constexpr std::array<double, 16> OffsetTable = {
    0.5, 0.0, -0.0, 0.999999, 1.0, 2.5, -0.5, -1000.0,
    1e9, -1e9, 1e300, -1e300, Largest, -Largest, Tiniest, 255.5,
};

constexpr std::array<double, 16> BpmTable = {
    120.0, 1e-300, Tiniest, Largest, 1e300, 0.001, 60000.0, 1.0,
    1e-9, 1e9, 333.333333333333, 7.5, 1e15, 1e-15, 4294967296.0, 0.5,
};

Tapscribe::TscConverterSettings ReadSettings(const std::array<std::uint8_t, SettingsSize>& bytes)
{
    Tapscribe::TscConverterSettings settings;
    settings.UseTimingPoints = !(bytes[0] & 1);
    settings.UseInheritedTimingPoints = !(bytes[0] & 2);
    settings.UseEventSounds = !(bytes[0] & 4);
    settings.UseKeySounds = !(bytes[0] & 8);
    settings.UseBga = !(bytes[0] & 16);
    const unsigned keyCount = bytes[1] % 10u;
    for (unsigned key = 0; key < keyCount; ++key) {
        settings.KeyMap.push_back(static_cast<std::uint8_t>(11 + bytes[2 + key] % 9));
        settings.Lanes.push_back(static_cast<std::uint8_t>(1 + bytes[2 + key] % 9));
    }
    settings.ModeHint = "popn-9k";
    settings.MaxGridSize = static_cast<std::uint8_t>(1 + (bytes[11] + 191) % 255);
    settings.Offset = bytes[12] < OffsetTable.size() ? OffsetTable[bytes[12]] : (bytes[12] - 144) / 16.0;
    settings.Meter = static_cast<std::uint8_t>(1 + (bytes[13] + 3) % 255);
    if (!settings.UseTimingPoints)
        settings.Bpm = bytes[14] < BpmTable.size() ? BpmTable[bytes[14]] : bytes[14] * 1.5;
    return settings;
}

// The converter announces its steps on standard output; a fuzzer has no use for them.
bool SilenceProgress()
{
    std::cout.setstate(std::ios::badbit);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = SilenceProgress();
    (void)silenced;

    std::array<std::uint8_t, SettingsSize> settingsBytes = {};
    const std::size_t taken = size < SettingsSize ? size : SettingsSize;
    for (std::size_t i = 0; i < taken; ++i)
        settingsBytes[i] = data[i];
    Tapscribe::TscConverterSettings settings = ReadSettings(settingsBytes);

    std::istringstream stream(std::string(reinterpret_cast<const char*>(data) + taken, size - taken));
    Osu::OsuBeatmap beatmap;
    try {
        Osu::ReadBeatmap(stream, beatmap);
        // As the command line does: the key map may still not fit, which the converter reports.
        settings.KeyCount = Tapscribe::KeyCount(beatmap.CircleSize);
        const Tapscribe::TscConverter converter(settings);
        std::string text;
        if (settingsBytes[0] & 32) {
            text = converter.ConvertToBmson(beatmap).ToString();
        } else {
            Bms::BmsBeatmap chart = converter.Convert(beatmap);
            // A chart for players: its names, any bytes at all, through the Shift_JIS converter.
            if (settingsBytes[0] & 64) {
                Tapscribe::_Detail::FillPlayerHeader(chart, beatmap, settings);
                (void)Tapscribe::_Detail::NameFilesForPlayers(chart);
            }
            text = chart.ToString();
        }
        (void)text;
    } catch (const Osu::OsuException&) {
    } catch (const Bms::BmsException&) {
    } catch (const Bmson::BmsonException&) {
    } catch (const Tapscribe::TscException&) {
    }
    return 0;
}
