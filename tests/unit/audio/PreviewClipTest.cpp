#include "unit/audio/MemoryBytes.h"
#include "unit/audio/Mp3Maker.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include "audio/PreviewClip.h"
#include "audio/VorbisWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr long Rate = 8000;

using AudioTest::MemoryBytes;


using Signal = std::function<float(double seconds)>;

// A 16-bit PCM WAV of the signal in every channel.
std::string Wav(double seconds, const Signal& signal, int channels = 1)
{
    const auto frames = static_cast<std::uint32_t>(seconds * Rate);
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int at = 0; at < size; ++at)
            bytes += static_cast<char>(value >> (8 * at) & 0xFF);
    };
    const std::uint32_t data = frames * 2 * static_cast<std::uint32_t>(channels);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(Rate, 4);
    put(Rate * 2 * static_cast<std::uint32_t>(channels), 4);
    put(2 * static_cast<std::uint32_t>(channels), 2);
    put(16, 2);
    bytes += "data";
    put(data, 4);
    for (std::uint32_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(signal(frame / double(Rate)) * 30000))), 2);
    return bytes;
}

Signal Tone(double amplitude = 0.5)
{
    return [amplitude](double t) { return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 440 * t)); };
}

// Silence but for a burst of tone from the time on.
Signal Marker(double at)
{
    return [at](double t) { return t >= at && t < at + 0.2 ? Tone()(t) : 0.0F; };
}

struct Made {
    Audio::PreviewClip Clip;
    std::string Bytes;
};

Made Preview(std::string audio, std::optional<double> start, double length = 3000, double fade = 100)
{
    MemoryBytes bytes(std::move(audio));
    Made made;
    Audio::PreviewRequest request{start, length, fade, "song 1"};
    made.Clip = Audio::MakePreview(bytes, request, [&](std::string_view piece) { made.Bytes += piece; });
    return made;
}

std::vector<float> Decoded(const std::string& ogg)
{
    MemoryBytes bytes(ogg);
    const auto decoder = Audio::OpenDecoder(bytes, false);
    EXPECT_EQ(decoder->Format().Channels, 1);
    std::vector<float> samples(1024);
    std::vector<float> all;
    while (const std::size_t read = decoder->Read(samples.data(), samples.size()))
        all.insert(all.end(), samples.begin(), samples.begin() + static_cast<long>(read));
    return all;
}

float PeakIn(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    float peak = 0;
    for (std::size_t at = from; at < std::min(to, samples.size()); ++at)
        peak = std::max(peak, std::abs(samples[at]));
    return peak;
}

TEST(PreviewClipTest, StartsAtThePreviewTimeOrAtFortyPercent)
{
    const struct {
        const char* Name;
        std::optional<double> Start;
        double ClipStart;
        double ClipLength;
    } cases[] = {
        {"at the preview time", 2000, 2000, 3000},
        {"no time: 40 %", std::nullopt, 4000, 3000},
        {"-1: 40 %", -1, 4000, 3000},
        {"past the end: 40 %", 20000, 4000, 3000},
        {"the track ends first", 8500, 8500, 1500},
    };
    const std::string track = Wav(10, Tone());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        const Made made = Preview(track, row.Start);
        EXPECT_EQ(made.Clip.StartMs, row.ClipStart);
        EXPECT_EQ(made.Clip.LengthMs, row.ClipLength);
        EXPECT_EQ(made.Clip.Rate, Rate);
        EXPECT_EQ(Decoded(made.Bytes).size(), static_cast<std::size_t>(row.ClipLength * Rate / 1000));
    }
}

TEST(PreviewClipTest, TheMarkerSoundsWhereItLiesInTheTrack)
{
    const std::vector<float> clip = Decoded(Preview(Wav(10, Marker(2.5)), 2000).Bytes);
    // Silent before the burst, which starts 500 ms into the clip, to within a few samples.
    const auto onset = static_cast<std::size_t>(std::find_if(clip.begin(), clip.end(), [](float sample) {
        return std::abs(sample) > 0.1F;
    }) - clip.begin());
    EXPECT_NEAR(static_cast<double>(onset), 0.5 * Rate, 0.002 * Rate);
    EXPECT_LT(PeakIn(clip, 0, static_cast<std::size_t>(0.49 * Rate)), 0.02F);
}

TEST(PreviewClipTest, FadesInAndOutSoThatItLoopsWithoutAClick)
{
    const std::vector<float> clip = Decoded(Preview(Wav(10, Tone()), 1000, 3000, 100).Bytes);
    ASSERT_EQ(clip.size(), static_cast<std::size_t>(3 * Rate));
    const std::size_t edge = Rate / 200; // the first and last 5 ms
    EXPECT_LT(PeakIn(clip, 0, edge), 0.05F);
    EXPECT_LT(PeakIn(clip, clip.size() - edge, clip.size()), 0.05F);
    EXPECT_GT(PeakIn(clip, Rate, 2 * Rate), 0.4F);
}

TEST(PreviewClipTest, EveryChannelIsMixedIntoOne)
{
    const std::vector<float> clip = Decoded(Preview(Wav(4, Tone(), 2), 1000).Bytes);
    EXPECT_GT(PeakIn(clip, Rate / 2, Rate), 0.4F);
}

TEST(PreviewClipTest, ReadsOggVorbisAndMp3)
{
    // An Ogg of a stereo tone, as the writer makes one.
    std::string ogg;
    {
        Audio::VorbisWriter writer(Rate, 2, 0.3F, {}, [&](std::string_view piece) { ogg += piece; });
        std::vector<float> samples(2 * 5 * Rate);
        for (std::size_t frame = 0; frame < samples.size() / 2; ++frame)
            samples[2 * frame] = samples[2 * frame + 1] = Tone()(static_cast<double>(frame) / Rate);
        writer.Write(samples.data(), samples.size() / 2);
        writer.Finish();
    }
    const Made fromOgg = Preview(ogg, 1000);
    EXPECT_EQ(fromOgg.Clip.StartMs, 1000);
    EXPECT_EQ(fromOgg.Clip.LengthMs, 3000);
    EXPECT_GT(PeakIn(Decoded(fromOgg.Bytes), Rate / 2, Rate), 0.4F);

    // Frames of silence at 44.1 kHz, behind a LAME tag frame that the decoder passes.
    AudioTest::Mp3Shape shape;
    shape.Tag = "Info";
    shape.AudioFrames = 200;
    const Made fromMp3 = Preview(AudioTest::MakeMp3(shape), 1000);
    EXPECT_EQ(fromMp3.Clip.Rate, 44100);
    EXPECT_EQ(fromMp3.Clip.StartMs, 1000);
    EXPECT_EQ(fromMp3.Clip.LengthMs, 3000);
}

TEST(PreviewClipTest, WhatDoesNotDecodeFails)
{
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"text", "no audio here, only words and more words"},
        {"a WAV header alone", Wav(0, Tone()).substr(0, 20)},
        {"an Ogg page header alone", "OggS\0\2\0\0\0\0"},
        {"a silent track of no length", Wav(0, Tone())},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_THROW(Preview(row.Bytes, 0), Audio::AudioException);
    }
}

TEST(PreviewClipTest, AClipCarriesItsKeyAndNothingElseDoes)
{
    const Made made = Preview(Wav(5, Tone()), 1000);
    MemoryBytes clip(made.Bytes);
    EXPECT_EQ(Audio::PreviewKeyOf(clip), "song 1");

    // The clip's own comments, digest and all, over other audio: what a tagger can copy.
    const std::size_t digest = made.Bytes.find("TAPSCRIBE_AUDIO=");
    ASSERT_NE(digest, std::string::npos);
    const std::string copied = made.Bytes.substr(digest, made.Bytes.find('/', digest) - digest);
    const auto encoded = [](const std::vector<std::string>& comments) {
        std::string ogg;
        Audio::VorbisWriter writer(Rate, 1, 0.3F, comments, [&](std::string_view piece) { ogg += piece; });
        const std::vector<float> sound(Rate, 0.25F);
        writer.Write(sound.data(), sound.size());
        writer.Finish();
        return ogg;
    };
    std::string damaged = made.Bytes;
    damaged[damaged.size() - 10] ^= 1;
    const struct {
        const char* Name;
        std::string Bytes;
    } others[] = {
        {"another's Ogg", encoded({"TITLE=another's"})},
        {"tagged as ours", encoded({"TAPSCRIBE_PREVIEW=song 1"})},
        {"our comments over other audio", encoded({"TAPSCRIBE_PREVIEW=song 1", copied + made.Bytes.substr(made.Bytes.find('/', digest), 8)})},
        {"our clip with a byte changed", damaged},
        {"our clip and more", made.Bytes + "more"},
        {"our clip twice", made.Bytes + made.Bytes},
        {"our clip past the size of any", made.Bytes + std::string(std::size_t{1} << 20, '\0')},
        {"a WAV", Wav(1, Tone())},
        {"junk", "junk"},
        {"nothing", ""},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.Name);
        MemoryBytes bytes(other.Bytes);
        EXPECT_EQ(Audio::PreviewKeyOf(bytes), std::nullopt);
    }
}

TEST(PreviewClipTest, TheSameSoundGivesTheSameBytes)
{
    const std::string track = Wav(6, Marker(2));
    EXPECT_EQ(Preview(track, 1500).Bytes, Preview(track, 1500).Bytes);
}

} // namespace
