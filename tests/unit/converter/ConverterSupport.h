/*
 * Gives the converter tests access to the converter's single steps and short builders for their
 * input. TscConverterSteps forwards each call to a private method of a new TscConverter, so a test
 * can feed one step by hand and look at its result alone. The builders make timing points, hit
 * objects, events, beatmaps and settings with just the fields a test cares about, and the rest
 * keep their defaults. MainData turns a finished chart back into text for comparison, and the
 * signature helpers build expected exception messages.
 */
#pragma once

#include "bms/BmsBeatmap.h"
#include "bms/BmsDataUnits.h"
#include "converter/TscConverter.h"
#include "converter/bms/ChannelGrids.h"
#include "osu/OsuBeatmap.h"
#include "bms/Signatures.h"
#include "converter/bms/Signatures.h"
#include "converter/bmson/Signatures.h"
#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Tapscribe {

// Runs the converter's private steps one at a time.
struct TscConverterSteps {
    using Note = TscConverter::_Note;
    using Origin = TscConverter::_NoteOrigin;
    using ChannelGrids = TscConverter::_ChannelGrids;
    using BgmGrid = TscConverter::_BgmGrid;

    // As in the other wrappers, the converter lives for this one call. Nothing it stores carries
    // over to the next step, so what steps share must travel through the arguments.
    static std::vector<double> GenerateBpms(const TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap)
    {
        return TscConverter(settings)._GenerateBpms(beatmap);
    }
    static std::vector<std::string> GenerateWavs(const TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap)
    {
        return TscConverter(settings)._GenerateWavs(beatmap);
    }
    static std::vector<std::string> GenerateBmps(const TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap)
    {
        return TscConverter(settings)._GenerateBmps(beatmap);
    }
    // Takes the three lists from the caller, so a test can pass ones that do not match the
    // beatmap.
    static std::vector<Note> GenerateNotes(const TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap,
                                           const std::vector<double>& bpms, const std::vector<std::string>& wavs,
                                           const std::vector<std::string>& bmps)
    {
        return TscConverter(settings)._GenerateNotes(beatmap, bpms, wavs, bmps);
    }
    // The three lists made from the beatmap, as Convert makes them.
    static std::vector<Note> GenerateNotes(const TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap)
    {
        return GenerateNotes(settings, beatmap, GenerateBpms(settings, beatmap), GenerateWavs(settings, beatmap),
                             GenerateBmps(settings, beatmap));
    }
    // Fills in Position on the caller's notes in place. A tempo change names its entry in bpms by
    // an id that counts from 1: with {120, 240}, id 2 means 240 BPM.
    static void ConvertTimeToPosition(const TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap,
                                      std::vector<Note>& notes, const std::vector<double>& bpms)
    {
        TscConverter(settings)._ConvertTimeToPosition(beatmap, notes, bpms);
    }
    // Starts from notes that already have positions, so a test can place them directly and leave
    // out the time conversion.
    static Bms::BmsBeatmap GenerateBmsBeatmap(const TscConverterSettings& settings, const Osu::OsuBeatmap& beatmap,
                                              const std::vector<Note>& notes, const std::vector<double>& bpms,
                                              const std::vector<std::string>& wavs,
                                              const std::vector<std::string>& bmps)
    {
        return TscConverter(settings)._GenerateBmsBeatmap(beatmap, notes, bpms, wavs, bmps);
    }
    // Writes one measure into the caller's chart; the grids are only read.
    static void FlushMeasure(const TscConverterSettings& settings, Bms::BmsBeatmap& chart, std::uint16_t measure,
                             const ChannelGrids& channelGrids, const BgmGrid& bgmGrid)
    {
        TscConverter(settings)._FlushMeasure(chart, measure, channelGrids, bgmGrid);
    }
};

} // namespace Tapscribe

namespace ConverterTest {

using Steps = Tapscribe::TscConverterSteps;
using Note = Steps::Note;
using Origin = Steps::Origin;

// The texts the code raises with; the end-to-end cases hold their own copies of whole messages.
namespace Signatures = Tapscribe::_Detail::Signatures;
// Kept as std::string so that tests can append the rest of a message with +. Being inline, each is
// one object shared by all test sources that include this header.
inline const std::string BpmsSignature = Signatures::GenerateBpms;
inline const std::string NotesSignature = Signatures::GenerateNotes;
inline const std::string BmsBeatmapSignature = Signatures::GenerateBmsBeatmap;

// The number comes as text and is put into the message as it stands. The upper bound 1295 is 35 *
// 36 + 35, the largest value two base-36 digits can hold, written ZZ.
inline std::string ReferenceIdRange(const std::string& given)
{
    return std::string("in ") + Bms::_Detail::Signatures::ReferenceIdFromNumber +
           ": BmsReferenceId out of range. (Given " + given + ", expect [0, 1295])";
}

// Section numbers have three decimal digits, hence the bound 999.
inline std::string SectionIdRange(const std::string& given)
{
    return std::string("in ") + Bms::_Detail::Signatures::SectionIdFromNumber +
           ": BmsSectionId out of range. (Given " + given + ", expect [0, 999])";
}

using TestSupport::ExpectMessage;

// The tempo is 60000 / millisecondsPerBeat: 500 gives 120 BPM and 250 gives 240.
inline Osu::OsuTimingPoint Uninherited(std::int32_t offset, double millisecondsPerBeat, std::uint16_t meter = 4)
{
    Osu::OsuTimingPoint point;
    point.Offset = offset;
    point.MillisecondsPerBeat = millisecondsPerBeat;
    point.Meter = meter;
    return point;
}

// Here the value is no beat length but a negative percentage: -50 stands for a scroll rate of 100
// / 50 = 2. The meter keeps the default of 4.
inline Osu::OsuTimingPoint Inherited(std::int32_t offset, double millisecondsPerBeat)
{
    Osu::OsuTimingPoint point = Uninherited(offset, millisecondsPerBeat);
    point.Inherited = true;
    return point;
}

// An empty sample name stands for none.
template <class Object>
std::shared_ptr<Object> HitObject(std::uint16_t x, std::int32_t time, const std::string& sample)
{
    auto object = std::make_shared<Object>();
    object->X = x;
    object->Time = time;
    // Without a name the pointer is left as a new object has it, rather than pointing to an empty
    // string.
    if (!sample.empty())
        object->SampleFilename = std::make_shared<std::string>(sample);
    return object;
}

inline std::shared_ptr<Osu::OsuCircle> Circle(std::uint16_t x, std::int32_t time, const std::string& sample = "")
{
    return HitObject<Osu::OsuCircle>(x, time, sample);
}

// The end is a moment in the map, not a length, and is stored unchecked, so a test can build a
// hold that ends before it starts.
inline std::shared_ptr<Osu::OsuHold> Hold(std::uint16_t x, std::int32_t time, std::int32_t endTime,
                                          const std::string& sample = "")
{
    auto hold = HitObject<Osu::OsuHold>(x, time, sample);
    hold->EndTime = endTime;
    return hold;
}

inline std::shared_ptr<Osu::OsuSoundEffectEvent> SoundEffect(std::int32_t time, const std::string& name)
{
    auto event = std::make_shared<Osu::OsuSoundEffectEvent>();
    event->Time = time;
    event->Filename = name;
    return event;
}

inline std::shared_ptr<Osu::OsuVideoEvent> Video(std::int32_t time, const std::string& name)
{
    auto event = std::make_shared<Osu::OsuVideoEvent>();
    event->Time = time;
    event->Filename = name;
    return event;
}

// Takes no time, unlike the other two events; the field keeps its default.
inline std::shared_ptr<Osu::OsuBackgroundEvent> Background(const std::string& name)
{
    auto event = std::make_shared<Osu::OsuBackgroundEvent>();
    event->Filename = name;
    return event;
}

// A beatmap of `keys` columns at 120 BPM from 0 ms, the song song.ogg.
inline Osu::OsuBeatmap KeysAt120(std::uint8_t keys)
{
    Osu::OsuBeatmap beatmap;
    // In osu!mania maps the circle size holds the number of columns.
    beatmap.CircleSize = keys;
    beatmap.AudioFilename = "song.ogg";
    beatmap.TimingPoints = {Uninherited(0, 500)};
    return beatmap;
}

// The settings of a beatmap with a column for each channel of the key map; a bmson chart's
// lanes and mode besides.
inline Tapscribe::TscConverterSettings KeySettings(std::vector<std::uint8_t> keyMap,
                                                   std::vector<std::uint8_t> lanes = {},
                                                   std::string modeHint = {})
{
    Tapscribe::TscConverterSettings settings;
    // The size must be read before keyMap is moved from on the next line, since a moved-from
    // vector no longer has a known size.
    settings.KeyCount = static_cast<std::uint8_t>(keyMap.size());
    settings.KeyMap = std::move(keyMap);
    // Stays empty, like the mode, for tests that only make a BMS chart.
    settings.Lanes = std::move(lanes);
    settings.ModeHint = std::move(modeHint);
    return settings;
}

inline Bms::BmsReferenceId Id(std::uint16_t value)
{
    return Bms::BmsReferenceId(value);
}

// A note as chart assembly sees it, after its time became a position.
inline Note Placed(std::uint8_t channel, std::uint16_t id, double position)
{
    // Time, Index and Origin keep their defaults, so such a note suits only steps that work from
    // positions.
    Note note;
    note.Channel = channel;
    note.Id = Id(id);
    note.Position = position;
    return note;
}

// The main data as the chart will print it, without the "#": "00111:00ZZ".
inline std::vector<std::string> MainData(const Bms::BmsBeatmap& chart)
{
    // Lines come in the order of the chart's data units, so a comparison also checks that order.
    std::vector<std::string> lines;
    for (const auto& unit : chart.DataUnits) {
        std::string line = unit->LineKey() + ":";
        // The units are held by a common base, so the cast finds out which kind each one is. List
        // units print their ids one after another: ids 0 and 1295 become 00ZZ.
        if (const auto* list = dynamic_cast<const Bms::BmsReferenceListDataUnit*>(unit.get()))
            for (const auto& id : list->List)
                line += id.ToString();
        else if (const auto* decimal = dynamic_cast<const Bms::BmsDecimalDataUnit*>(unit.get())) {
            std::ostringstream value;
            // The stream's default of 6 digits would hide small differences, while 17 would print
            // 0.1 as 0.10000000000000001; 15 keeps such decimals short.
            value << std::setprecision(15) << decimal->Value;
            line += value.str();
        } else
            line += "(another kind)";
        // A unit of another kind still gets its line, so it shows up as a mismatch instead of
        // going unnoticed.
        lines.push_back(line);
    }
    return lines;
}

} // namespace ConverterTest
