#include "bench/BeatmapGenerator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace TapscribeBench {

namespace {

// splitmix64: a fixed sequence everywhere, unlike the standard distributions.
class Random {
public:
    std::uint64_t Next()
    {
        std::uint64_t z = (_State += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    unsigned Below(unsigned bound) { return static_cast<unsigned>(Next() % bound); }

private:
    std::uint64_t _State = 20240601;
};

// Beat lengths written as the editor writes them, with the tempo they stand for.
struct Tempo {
    std::string_view BeatLength;
    double Bpm;
};

constexpr Tempo Tempos[] = {{"1000", 60}, {"800", 75}, {"750", 80}, {"600", 100}, {"500", 120}};

// An inherited point holds -100 / multiplier: "-50" scrolls twice as fast.
struct Velocity {
    std::string_view BeatLength;
    double Multiplier;
};

constexpr Velocity Velocities[] = {{"-200", 0.5}, {"-125", 0.8}, {"-100", 1.0},
                                   {"-80", 1.25}, {"-62.5", 1.6}, {"-50", 2.0}};

constexpr unsigned Columns = 7;
constexpr std::size_t SegmentsPerMeasure = 2; // a velocity change every half measure
constexpr std::size_t SegmentsPerTempo = 32;  // a tempo (and maybe meter) change every 16 measures
constexpr std::size_t SampleEvery = 64;       // one sound-sample event per this many hit objects
constexpr std::int32_t LastHoldLength = 100;

// Half a measure of the chart under one tempo, meter and velocity.
struct Segment {
    std::int32_t Start;
    std::int32_t Length;
    unsigned Tempo;
    unsigned Meter;
    unsigned Velocity;
    bool TempoChange;
};

struct HitObject {
    std::int32_t Time;
    std::int32_t EndTime;
    std::uint16_t Sound; // 0: none, else key sound number
    std::uint8_t Column;
    bool Hold;
};

// The converter counts measures of Meter beats at Bpm × multiplier, so half a measure lasts
// 30000 × meter / (bpm × multiplier) ms; rounding to whole ms moves the chart by well under
// a measure over the whole map.
std::vector<Segment> PlanSegments(std::size_t hitObjects, Random& random)
{
    const double measures = std::max<double>(MinMeasures, static_cast<double>(hitObjects) / DenseNotesPerMeasure);
    const auto count = static_cast<std::size_t>(std::ceil(measures * SegmentsPerMeasure));
    std::vector<Segment> segments;
    segments.reserve(count);
    std::int32_t time = 0;
    unsigned tempo = 0;
    unsigned meter = 4;
    for (std::size_t i = 0; i < count; ++i) {
        const bool tempoChange = i % SegmentsPerTempo == 0;
        if (tempoChange) {
            tempo = random.Below(std::size(Tempos));
            meter = random.Below(4) == 0 ? 3 : 4;
        }
        const unsigned velocity = random.Below(std::size(Velocities));
        const double rate = Tempos[tempo].Bpm * Velocities[velocity].Multiplier / meter;
        const auto length = static_cast<std::int32_t>(std::lround(60000.0 / SegmentsPerMeasure / rate));
        segments.push_back({time, length, tempo, meter, velocity, tempoChange});
        time += length;
    }
    return segments;
}

// A column that has no note at `time` yet; the notes of one column never overlap.
std::uint8_t FreeColumn(const std::array<std::int32_t, Columns>& last, std::int32_t time, Random& random)
{
    std::array<std::uint8_t, Columns> free{};
    unsigned count = 0;
    for (std::uint8_t column = 0; column < Columns; ++column)
        if (last[column] < time)
            free[count++] = column;
    if (count == 0)
        throw std::logic_error("more notes in one millisecond than columns");
    return free[random.Below(count)];
}

// Spreads the notes evenly over each segment; a hold ends halfway to the next note of its
// column, or turns into a plain note when that note follows within a millisecond.
std::vector<HitObject> PlaceHitObjects(const std::vector<Segment>& segments, std::size_t hitObjects, Random& random)
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<HitObject> objects;
    objects.reserve(hitObjects);
    std::array<std::int32_t, Columns> last;
    last.fill(-1);
    std::array<std::size_t, Columns> openHold;
    openHold.fill(none);
    const std::size_t segmentCount = segments.size();
    for (std::size_t s = 0; s < segmentCount; ++s) {
        const Segment& segment = segments[s];
        const std::size_t count = (s + 1) * hitObjects / segmentCount - s * hitObjects / segmentCount;
        for (std::size_t n = 0; n < count; ++n) {
            const auto time =
                static_cast<std::int32_t>(segment.Start + static_cast<std::int64_t>(n) * segment.Length / count);
            const std::uint8_t column = FreeColumn(last, time, random);
            if (openHold[column] != none) {
                HitObject& hold = objects[openHold[column]];
                if (time - hold.Time >= 2)
                    hold.EndTime = hold.Time + (time - hold.Time) / 2;
                else
                    hold.Hold = false;
                openHold[column] = none;
            }
            const auto sound = static_cast<std::uint16_t>(random.Below(2) == 0 ? 1 + random.Below(KeySoundCount) : 0);
            const bool hold = random.Below(6) == 0;
            if (hold)
                openHold[column] = objects.size();
            objects.push_back({time, 0, sound, column, hold});
            last[column] = time;
        }
    }
    for (std::size_t index : openHold)
        if (index != none)
            objects[index].EndTime = objects[index].Time + LastHoldLength;
    return objects;
}

template <class Integer>
void Append(std::string& text, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

// "key0042.wav" style names: fixed width, so the name list sorts like the numbers.
void AppendName(std::string& text, std::string_view stem, unsigned number, std::string_view extension)
{
    char digits[8];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    text += stem;
    text.append(4 - static_cast<std::size_t>(result.ptr - digits), '0');
    text.append(digits, result.ptr);
    text += extension;
}

void AppendHeader(std::string& text, std::size_t hitObjects)
{
    text += "osu file format v14\n\n"
            "[General]\n"
            "AudioFilename: audio.mp3\n"
            "AudioLeadIn: 0\n"
            "PreviewTime: 60000\n"
            "Countdown: 0\n"
            "SampleSet: Soft\n"
            "StackLeniency: 0.7\n"
            "Mode: 3\n"
            "LetterboxInBreaks: 0\n"
            "SpecialStyle: 0\n"
            "WidescreenStoryboard: 1\n\n"
            "[Editor]\n"
            "Bookmarks: 1000,60000,120000\n"
            "DistanceSpacing: 1\n"
            "BeatDivisor: 4\n"
            "GridSize: 4\n"
            "TimelineZoom: 1.2\n\n"
            "[Metadata]\n"
            "Title:Dense Benchmark\n"
            "TitleUnicode:Dense Benchmark\n"
            "Artist:tapscribe\n"
            "ArtistUnicode:tapscribe\n"
            "Creator:bench\n"
            "Version:7K ";
    Append(text, hitObjects);
    text += "\n"
            "Source:\n"
            "Tags:benchmark generated mania 7k\n"
            "BeatmapID:0\n"
            "BeatmapSetID:0\n\n"
            "[Difficulty]\n"
            "HPDrainRate:8\n"
            "CircleSize:7\n"
            "OverallDifficulty:8\n"
            "ApproachRate:5\n"
            "SliderMultiplier:1.4\n"
            "SliderTickRate:1\n\n";
}

// Background, video, a storyboard sprite with a command (skipped by the reader) and one
// sound sample every SampleEvery hit objects, at that object's time.
void AppendEvents(std::string& text, const std::vector<HitObject>& objects)
{
    text += "[Events]\n"
            "//Background and Video events\n"
            "0,0,\"bg.jpg\",0,0\n"
            "Video,0,\"movie.mp4\"\n"
            "//Break Periods\n"
            "//Storyboard Layer 0 (Background)\n"
            "Sprite,Background,Centre,\"sb/light.png\",320,240\n"
            " F,0,0,1000,0,1\n"
            "//Storyboard Sound Samples\n";
    for (std::size_t i = 0; i < objects.size(); i += SampleEvery) {
        text += "Sample,";
        Append(text, objects[i].Time);
        text += ",0,\"";
        AppendName(text, "sfx", static_cast<unsigned>(i / SampleEvery % SampleSoundCount), ".wav");
        text += "\",70\n";
    }
    text += '\n';
}

// "0,500,4,2,0,60,1,0" for a tempo, then "0,-50,4,2,0,60,0,0" for the velocity at the same time.
void AppendTimingPoints(std::string& text, const std::vector<Segment>& segments)
{
    text += "[TimingPoints]\n";
    for (const Segment& segment : segments) {
        if (segment.TempoChange) {
            Append(text, segment.Start);
            text += ',';
            text += Tempos[segment.Tempo].BeatLength;
            text += ',';
            Append(text, segment.Meter);
            text += ",2,0,60,1,0\n";
        }
        Append(text, segment.Start);
        text += ',';
        text += Velocities[segment.Velocity].BeatLength;
        text += ',';
        Append(text, segment.Meter);
        text += ",2,0,60,0,0\n";
    }
    text += '\n';
}

// "36,192,1000,1,0,0:0:0:70:key0001.wav" or "36,192,1000,128,0,1200:0:0:0:0:".
void AppendHitObject(std::string& text, const HitObject& object)
{
    Append(text, (512u * (2u * object.Column + 1u)) / (2u * Columns)); // the middle of the column
    text += ",192,";
    Append(text, object.Time);
    text += object.Hold ? ",128,0," : ",1,0,";
    if (object.Hold) {
        Append(text, object.EndTime);
        text += ':';
    }
    if (object.Sound == 0) {
        text += "0:0:0:0:\n";
        return;
    }
    text += "0:0:0:70:";
    AppendName(text, "key", object.Sound, ".wav\n");
}

} // namespace

std::string GenerateBeatmap(std::size_t hitObjects)
{
    Random random;
    const std::vector<Segment> segments = PlanSegments(hitObjects, random);
    const std::vector<HitObject> objects = PlaceHitObjects(segments, hitObjects, random);

    std::string text;
    text.reserve(4096 + segments.size() * 48 + hitObjects * 44);
    AppendHeader(text, hitObjects);
    AppendEvents(text, objects);
    AppendTimingPoints(text, segments);
    text += "[HitObjects]\n";
    for (const HitObject& object : objects)
        AppendHitObject(text, object);
    return text;
}

} // namespace TapscribeBench
