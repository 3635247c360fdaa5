#include "app/Settings.h"

#include "app/BmsonLayouts.h"
#include "app/KeyMapPresets.h"
#include "converter/TscException.h"

#include <cmath>
#include <utility>
#include <vector>

namespace po = boost::program_options;

namespace Tapscribe {

namespace {

// The channels the options name: a list, or the O2Mania layout; empty where they name none
// (or the O2Mania layout has none for this key count).
std::vector<std::uint8_t> NamedKeyMap(const po::variables_map& options, std::uint8_t keyCount)
{
    std::vector<std::uint8_t> keyMap;
    if (options.count("key-map"))
        for (int channel : options["key-map"].as<std::vector<int>>()) {
            if (channel < 11 || channel > 19)
                throw TscException("Key channels should be in range [11, 19]");
            keyMap.push_back(static_cast<std::uint8_t>(channel));
        }
    if (options.count("key-map-o2mania")) {
        if (!keyMap.empty())
            throw TscException("Key maps are in conflict.");
        keyMap = MakeKeyMap(keyCount, false, true, true);
    }
    if (options.count("key-map-default") && !keyMap.empty())
        throw TscException("Key maps are in conflict.");
    return keyMap;
}

// The channels of the columns, and for bmson their lanes. Without a named key map a .bms
// takes the default layout of the channels, a .bmson the layout of its key count, unless the
// BMS default is asked for by name.
void ChooseKeyMap(const po::variables_map& options, std::uint8_t keyCount, ChartFormat format,
                  TscConverterSettings& settings)
{
    settings.KeyMap = NamedKeyMap(options, keyCount);
    const bool named = !settings.KeyMap.empty() || options.count("key-map-default");
    if (settings.KeyMap.empty())
        settings.KeyMap = MakeKeyMap(keyCount, false, true, false);
    if (format != ChartFormat::Bmson)
        return;
    BmsonLayout layout = named ? BmsonLayoutOf(settings.KeyMap) : DefaultBmsonLayout(keyCount);
    settings.Lanes = std::move(layout.Lanes);
    settings.ModeHint = std::move(layout.ModeHint);
}

void ChooseGridSize(const po::variables_map& options, TscConverterSettings& settings)
{
    const int gridSize = options["max-grid-size"].as<int>();
    if (gridSize < 1 || gridSize > 255)
        throw TscException("Maximum grid partition size should be in range [1, 255]");
    settings.MaxGridSize = static_cast<std::uint8_t>(gridSize);
}

void ChooseSwitches(const po::variables_map& options, TscConverterSettings& settings)
{
    settings.UseBga = !options.count("no-bga");
    settings.UseEventSounds = !options.count("no-event-sounds");
    settings.UseInheritedTimingPoints = !options.count("no-inherited-timing-points");
    settings.UseKeySounds = !options.count("no-key-sounds");
    settings.UseTimingPoints = !options.count("no-timing-points");
}

// Only read without timing points; otherwise --bpm and --meter have no effect at all.
void ChooseFixedTempo(const po::variables_map& options, TscConverterSettings& settings)
{
    if (settings.UseTimingPoints)
        return;
    if (!options.count("bpm"))
        throw TscException("BPM must be provided if --no-timing-points is set");
    settings.Bpm = options["bpm"].as<double>();
    if (!(settings.Bpm > 0))
        throw TscException("BPM value must be greater than 0");
    if (!std::isfinite(settings.Bpm))
        throw TscException("BPM value must be a finite number");
    const int meter = options["meter"].as<int>();
    if (meter < 1)
        throw TscException("Meter value must be greater than 0");
    // The meter is held in 8 bits; a larger value would silently wrap.
    if (meter > 255)
        throw TscException("Meter value must be in range [1, 255]");
    settings.Meter = static_cast<std::uint8_t>(meter);
}

void ChooseOffset(const po::variables_map& options, TscConverterSettings& settings)
{
    settings.Offset = options["offset"].as<double>();
    if (!std::isfinite(settings.Offset))
        throw TscException("Offset value must be a finite number");
}

} // namespace

TscConverterSettings MakeSettings(const po::variables_map& options, std::uint8_t keyCount, ChartFormat format)
{
    TscConverterSettings settings;
    settings.KeyCount = keyCount;
    ChooseKeyMap(options, keyCount, format, settings);
    ChooseGridSize(options, settings);
    ChooseSwitches(options, settings);
    ChooseFixedTempo(options, settings);
    ChooseOffset(options, settings);
    return settings;
}

} // namespace Tapscribe
