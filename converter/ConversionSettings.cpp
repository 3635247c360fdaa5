#include "converter/ConversionSettings.h"

#include "converter/BmsonLayouts.h"
#include "converter/KeyMapPresets.h"
#include "converter/TscException.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Tapscribe {

namespace {

// The channels the options name: a list, or the O2Mania layout; empty where they name none
// (or the O2Mania layout has none for this key count).
std::vector<std::uint8_t> NamedKeyMap(const ConversionOptions& options, std::uint8_t keyCount)
{
    std::vector<std::uint8_t> keyMap;
    for (const int channel : options.KeyMap) {
        if (channel < 11 || channel > 19)
            throw TscException("Key channels should be in range [11, 19]");
        keyMap.push_back(static_cast<std::uint8_t>(channel));
    }
    if (options.KeyMapO2Mania) {
        if (!keyMap.empty())
            throw TscException("Key maps are in conflict.");
        keyMap = MakeKeyMap(keyCount, false, true, true);
    }
    if (options.KeyMapDefault && !keyMap.empty())
        throw TscException("Key maps are in conflict.");
    return keyMap;
}

void ChoosePlayerKeyMap(std::uint8_t keyCount, bool specialStyle, TscConverterSettings& settings)
{
    PlayerKeyMap layout = PlayerKeyMapOf(keyCount, specialStyle);
    settings.KeyMap = std::move(layout.Channels);
    settings.Player = layout.Player;
    settings.Popn = layout.Popn;
}

// The channels of the columns, and for bmson their lanes. Without a named key map a .bms
// takes the default layout of the channels (for players the layout of its key count), a
// .bmson the layout of its key count, unless the BMS default is asked for by name.
void ChooseKeyMap(const ConversionOptions& options, std::uint8_t keyCount, ChartFormat format, bool specialStyle,
                  TscConverterSettings& settings)
{
    settings.KeyMap = NamedKeyMap(options, keyCount);
    const bool named = !settings.KeyMap.empty() || options.KeyMapDefault;
    if (settings.KeyMap.empty())
        settings.KeyMap = MakeKeyMap(keyCount, false, true, false);
    if (format != ChartFormat::Bmson) {
        if (!named && options.ForPlayers)
            ChoosePlayerKeyMap(keyCount, specialStyle, settings);
        return;
    }
    BmsonLayout layout = named ? BmsonLayoutOf(settings.KeyMap) : DefaultBmsonLayout(keyCount, specialStyle);
    settings.Lanes = std::move(layout.Lanes);
    settings.ModeHint = std::move(layout.ModeHint);
}

void ChooseGridSize(const ConversionOptions& options, TscConverterSettings& settings)
{
    if (options.MaxGridSize < 1 || options.MaxGridSize > 255)
        throw TscException("Maximum grid partition size should be in range [1, 255]");
    settings.MaxGridSize = static_cast<std::uint8_t>(options.MaxGridSize);
}

void ChooseSwitches(const ConversionOptions& options, TscConverterSettings& settings)
{
    settings.UseBga = !options.NoBga;
    settings.UseEventSounds = !options.NoEventSounds;
    settings.UseInheritedTimingPoints = !options.NoInheritedTimingPoints;
    settings.UseKeySounds = !options.NoKeySounds;
    settings.UseTimingPoints = !options.NoTimingPoints;
}

// Only read without timing points; otherwise --bpm and --meter have no effect at all.
void ChooseFixedTempo(const ConversionOptions& options, TscConverterSettings& settings)
{
    if (settings.UseTimingPoints)
        return;
    if (!options.Bpm)
        throw TscException("BPM must be provided if --no-timing-points is set");
    settings.Bpm = *options.Bpm;
    if (!(settings.Bpm > 0))
        throw TscException("BPM value must be greater than 0");
    if (!std::isfinite(settings.Bpm))
        throw TscException("BPM value must be a finite number");
    if (options.Meter < 1)
        throw TscException("Meter value must be greater than 0");
    // The meter is held in 8 bits; a larger value would silently wrap.
    if (options.Meter > 255)
        throw TscException("Meter value must be in range [1, 255]");
    settings.Meter = static_cast<std::uint8_t>(options.Meter);
}

void ChooseOffset(const ConversionOptions& options, TscConverterSettings& settings)
{
    settings.Offset = options.Offset;
    if (!std::isfinite(settings.Offset))
        throw TscException("Offset value must be a finite number");
}

} // namespace

TscConverterSettings MakeSettings(const ConversionOptions& options, std::uint8_t keyCount, ChartFormat format,
                                  bool specialStyle)
{
    TscConverterSettings settings;
    settings.KeyCount = keyCount;
    ChooseKeyMap(options, keyCount, format, specialStyle, settings);
    ChooseGridSize(options, settings);
    ChooseSwitches(options, settings);
    ChooseFixedTempo(options, settings);
    ChooseOffset(options, settings);
    settings.PlayerTiming = options.ForPlayers && format == ChartFormat::Bms;
    return settings;
}

} // namespace Tapscribe
