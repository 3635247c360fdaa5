#include "converter/AsHold.h"
#include "converter/Difficulty.h"
#include "converter/FirstBackground.h"
#include "converter/KeySounds.h"
#include "converter/SortedSet.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"
#include "converter/bmson/BmsonTiming.h"
#include "converter/bmson/PulseMap.h"
#include "converter/bmson/Signatures.h"
#include "converter/bmson/Utf8Text.h"
#include "stars/ManiaStars.h"
#include "text/Message.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace Tapscribe {

using _Detail::Note;
using Origin = _Detail::NoteOrigin;

namespace {

TscException ChartError(const std::string& reason)
{
    return TscException(Text::MessageIn(_Detail::Signatures::GenerateBmsonBeatmap, reason));
}

// A file name the player cannot read as UTF-8 would lose its sound or picture without a word.
// Folders are parted by "/": beatoraja's bmson reader takes the backslash of osu!'s names as part of
// the file's name, which no system but Windows then finds.
std::string FileName(const std::string& name)
{
    if (!_Detail::IsUtf8(name))
        throw ChartError("File name is not valid UTF-8: \"" + _Detail::RepairedUtf8(name) + "\"");
    std::string parted = name;
    std::replace(parted.begin(), parted.end(), '\\', '/');
    return parted;
}

// Every pulse is checked before it is narrowed to the 32 bits a player reads.
std::int32_t Narrowed(std::int64_t pulse)
{
    if (pulse < 0 || pulse > _Detail::PulseMap::MaxPulse)
        throw ChartError("The chart is too long for bmson");
    return static_cast<std::int32_t>(pulse);
}

std::int32_t ChartPulse(const _Detail::PulseMap& pulses, double time)
{
    return Narrowed(pulses.PulseOf(time));
}

// The same for the notes, which come in time order: each search starts at the last note's tempo.
class NotePulses {
public:
    explicit NotePulses(const _Detail::PulseMap& pulses) : _Pulses(pulses) {}

    std::int32_t operator()(double time) { return Narrowed(_Pulses.PulseOf(time, _Segment)); }

private:
    const _Detail::PulseMap& _Pulses;
    std::size_t _Segment = 0;
};

// The first text that is set, as the game shows a beatmap's names: Unicode form first, and
// the game's own words where the beatmap names nothing.
std::string ShownName(const std::string& preferred, const std::string& fallback, const char* unknown)
{
    return _Detail::RepairedUtf8(!preferred.empty() ? preferred : !fallback.empty() ? fallback : unknown);
}

// A chart with long notes has their releases judged, as the game judges a hold's end.
bool HasLongNotes(const std::vector<Bmson::BmsonSoundChannel>& channels)
{
    return std::any_of(channels.begin(), channels.end(), [](const Bmson::BmsonSoundChannel& channel) {
        return std::any_of(channel.Notes.begin(), channel.Notes.end(),
                           [](const Bmson::BmsonNote& note) { return note.L > 0; });
    });
}
constexpr std::int64_t ChargeNotes = 2;

void FillInfo(Bmson::BmsonInfo& info, const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings,
              const _Detail::PulseMap& pulses)
{
    info.Title = ShownName(beatmap.TitleUnicode, beatmap.Title, "Unknown Title");
    info.Artist = ShownName(beatmap.ArtistUnicode, beatmap.Artist, "Unknown Artist");
    if (!beatmap.Creator.empty())
        info.Subartists.push_back("chart:" + _Detail::RepairedUtf8(beatmap.Creator));
    info.ModeHint = settings.ModeHint.empty() ? "beat-7k" : settings.ModeHint;
    info.ChartName = ShownName(beatmap.Version, {}, "Normal");
    info.JudgeRank = _Detail::JudgeRank(beatmap, info.ModeHint);
    info.Level = _Detail::Level(Stars::ManiaStarRating(beatmap));
    info.InitBpm = pulses.InitialBpm();
    const std::string* picture = _Detail::FirstBackground(beatmap);
    info.BackImage = picture ? FileName(*picture) : std::string();
    info.EyecatchImage = info.BackImage;
    info.Resolution = pulses.Resolution();
}

void FillTiming(Bmson::BmsonBeatmap& chart, const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings,
                const std::vector<_Detail::TimingSection>& sections, const _Detail::PulseMap& pulses)
{
    const double start = pulses.Segments().front().Time;
    const auto lines = _Detail::BarLineTimes(sections, start, pulses.Last());
    if (!lines)
        throw ChartError("Too many bar lines");
    for (const double time : *lines) {
        const std::int32_t pulse = ChartPulse(pulses, time);
        if (chart.Lines.empty() || chart.Lines.back() != pulse)
            chart.Lines.push_back(pulse);
    }
    for (std::size_t place = 1; place < pulses.Segments().size(); ++place) {
        const auto& segment = pulses.Segments()[place];
        chart.BpmEvents.push_back({Narrowed(segment.Pulse), segment.Bpm});
    }
    if (!settings.UseTimingPoints || !settings.UseInheritedTimingPoints)
        return;
    for (const _Detail::ScrollChange& change : _Detail::ScrollChanges(beatmap)) {
        const Bmson::BmsonScrollEvent event{ChartPulse(pulses, change.Time), change.Rate};
        if (!chart.ScrollEvents.empty() && chart.ScrollEvents.back().Y == event.Y)
            chart.ScrollEvents.back() = event;
        else
            chart.ScrollEvents.push_back(event);
    }
}

// The sound channels: one per file of the sound list, in its order, and one with no file for
// keys without a sound, first where the list has no empty name itself. Channels left without
// notes are dropped at the end.
class SoundChannels {
public:
    SoundChannels(const std::vector<std::string>& wavs, std::vector<Bmson::BmsonSoundChannel>& channels)
        : _Wavs(wavs), _Channels(channels), _KeySounds(wavs)
    {
        _Shift = wavs.empty() || !wavs.front().empty() ? 1 : 0;
        _Channels.resize(wavs.size() + _Shift);
        for (std::size_t place = 0; place < wavs.size(); ++place)
            _Channels[place + _Shift].Name = FileName(wavs[place]);
        _LastOfLane.fill({std::numeric_limits<std::size_t>::max(), 0});
    }

    std::size_t OfFile(const std::string& name) const { return _Detail::PlaceOf(_Wavs, name) + _Shift; }
    std::size_t OfKeySound(const std::string& name) { return _KeySounds(name) + _Shift; }
    static constexpr std::size_t Silent = 0;

    void Background(std::size_t channel, std::int32_t pulse) { _Channels[channel].Notes.push_back({0, pulse, 0}); }

    // Notes come in time order. Of two notes in one lane and pulse the later one plays it; the
    // earlier one still sounds, as a background note, where a player would refuse the pair.
    void Key(std::size_t channel, std::uint8_t lane, std::int32_t pulse, std::int32_t length)
    {
        Place& last = _LastOfLane[lane];
        if (last.Channel != std::numeric_limits<std::size_t>::max()) {
            Bmson::BmsonNote& earlier = _Channels[last.Channel].Notes[last.Note];
            if (earlier.Y == pulse) {
                earlier.X = 0;
                earlier.L = 0;
            }
        }
        last = {channel, _Channels[channel].Notes.size()};
        _Channels[channel].Notes.push_back({lane, pulse, length});
    }

    void DropEmpty()
    {
        std::erase_if(_Channels, [](const Bmson::BmsonSoundChannel& channel) { return channel.Notes.empty(); });
    }

private:
    struct Place {
        std::size_t Channel;
        std::size_t Note;
    };

    const std::vector<std::string>& _Wavs;
    std::vector<Bmson::BmsonSoundChannel>& _Channels;
    _Detail::KeySoundPlaces _KeySounds;
    std::size_t _Shift = 1;
    std::array<Place, 256> _LastOfLane;
};

class NotePlacer {
public:
    NotePlacer(const Osu::OsuBeatmap& beatmap, const TscConverterSettings& settings, const _Detail::PulseMap& pulses,
               const std::vector<std::string>& wavs, const std::vector<std::string>& bmps,
               Bmson::BmsonBeatmap& chart)
        : _Beatmap(beatmap), _Settings(settings), _Pulses(pulses), _NotePulses(pulses), _Bmps(bmps), _Chart(chart),
          _Sounds(wavs, chart.SoundChannels)
    {
    }

    void operator()(const Note& note)
    {
        const std::int32_t pulse = _NotePulses(note.Time);
        if (note.Origin == Origin::HitObject)
            _Object(*_Beatmap.HitObjects[note.Index], note.Channel, pulse);
        else if (note.Index == std::numeric_limits<std::uint64_t>::max())
            _Sounds.Background(_Sounds.OfFile(_Beatmap.AudioFilename), ChartPulse(_Pulses, -_Settings.SongDelay));
        else
            _Event(*_Beatmap.Events[note.Index], pulse);
    }

    void Finish() { _Sounds.DropEmpty(); }

private:
    // lane: the one the notes step gave the object's column.
    void _Object(const Osu::OsuHitObject& object, std::uint8_t lane, std::int32_t pulse)
    {
        const std::size_t channel = _Settings.UseKeySounds && object.SampleFilename
                                        ? _Sounds.OfKeySound(*object.SampleFilename)
                                        : SoundChannels::Silent;
        std::int32_t length = 0;
        if (const Osu::OsuHold* hold = _Detail::AsHold(object))
            length = std::max(0, _EndPulses(hold->EndTime) - pulse);
        _Sounds.Key(channel, lane, pulse, length);
    }

    void _Event(const Osu::OsuEvent& event, std::int32_t pulse)
    {
        if (dynamic_cast<const Osu::OsuSoundEffectEvent*>(&event)) {
            _Sounds.Background(_Sounds.OfFile(event.Filename), pulse);
            return;
        }
        const auto id = static_cast<std::uint32_t>(_Detail::PlaceOf(_Bmps, event.Filename) + 1);
        _Chart.BgaEvents.push_back({pulse, id});
    }

    const Osu::OsuBeatmap& _Beatmap;
    const TscConverterSettings& _Settings;
    const _Detail::PulseMap& _Pulses;
    NotePulses _NotePulses;
    NotePulses _EndPulses{_Pulses}; // hold ends, in nearly the order of their starts
    const std::vector<std::string>& _Bmps;
    Bmson::BmsonBeatmap& _Chart;
    SoundChannels _Sounds;
};

} // namespace

// The chart: header, bar lines and tempo events, then every note on its pulse, then the videos.
Bmson::BmsonBeatmap TscConverter::_GenerateBmsonBeatmap(const Osu::OsuBeatmap& beatmap, const std::vector<_Note>& notes,
                                                        const std::vector<_Detail::TimingSection>& sections,
                                                        const _Detail::PulseMap& pulses,
                                                        const std::vector<std::string>& wavs,
                                                        const std::vector<std::string>& bmps) const
{
    Bmson::BmsonBeatmap chart;
    FillInfo(chart.Info, beatmap, _Settings, pulses);
    FillTiming(chart, beatmap, _Settings, sections, pulses);
    NotePlacer place(beatmap, _Settings, pulses, wavs, bmps, chart);
    for (const _Note& note : notes)
        place(note);
    place.Finish();
    if (HasLongNotes(chart.SoundChannels))
        chart.Info.LnType = ChargeNotes;
    if (_Settings.UseBga)
        for (std::size_t place = 0; place < bmps.size(); ++place)
            chart.BgaHeader.push_back({static_cast<std::uint32_t>(place + 1), FileName(bmps[place])});
    return chart;
}

} // namespace Tapscribe
