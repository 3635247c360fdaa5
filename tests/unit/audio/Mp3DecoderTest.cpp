#include "unit/audio/MemoryBytes.h"
#include "unit/audio/Mp3Maker.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AudioTest::MakeMp3;
using AudioTest::MemoryBytes;
using AudioTest::Mp3Shape;

constexpr std::uint64_t FrameSamples = 1152;

// Frames of silence alone, no tag frame.
std::string Frames(int count, std::uint8_t rateIndex = 0, bool mono = false)
{
    Mp3Shape shape;
    shape.RateIndex = rateIndex;
    shape.Mono = mono;
    shape.AudioFrames = count;
    return MakeMp3(shape);
}

std::uint64_t FramesIn(const std::string& mp3)
{
    MemoryBytes bytes(mp3);
    const auto decoder = Audio::OpenDecoder(bytes, true);
    EXPECT_EQ(decoder->Format().Rate, 44100);
    std::vector<float> samples(4096);
    std::uint64_t frames = 0;
    while (const std::size_t read = decoder->Read(samples.data(), samples.size()))
        frames += read;
    return frames;
}

// Frames of 44.1 kHz with the header at the offset changed as change says.
std::string WithHeader(std::string mp3, std::size_t frame, char (*change)(char))
{
    const std::size_t at = frame * AudioTest::FrameSize(Mp3Shape{}) + 2;
    mp3[at] = change(mp3[at]);
    return mp3;
}

TEST(Mp3DecoderTest, WhatPlayersSkipIsSkippedAndTheRestPlays)
{
    const std::string half = Frames(20);
    const struct {
        const char* Name;
        std::string Mp3;
        std::uint64_t AtLeast;
    } cases[] = {
        {"a whole frame of 48 kHz", half + Frames(1, 1) + half, 40 * FrameSamples},
        {"a header's rate bits changed", WithHeader(half + half, 20, [](char byte) { return static_cast<char>(byte | 0x04); }),
         38 * FrameSamples},
        {"kilobytes of junk between frames", half + std::string(3000, '\xFF') + half, 39 * FrameSamples},
        {"a header's channel bits changed", half + Frames(1, 0, true) + half, 40 * FrameSamples},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        const std::uint64_t frames = FramesIn(row.Mp3);
        EXPECT_GE(frames, row.AtLeast);
        EXPECT_LE(frames, 41 * FrameSamples);
    }
}

TEST(Mp3DecoderTest, ASeekLandsOnItsFrameWithoutLibmpg123sSeek)
{
    // A seek to a sample leaves what a read from the start has after it, inside a frame or at
    // its edge, past an encoder's tag frame, and past the end.
    Mp3Shape tagged;
    tagged.Tag = "Info";
    tagged.AudioFrames = 40;
    const struct {
        const char* Name;
        std::string Mp3;
    } streams[] = {{"plain frames", Frames(40)}, {"after a LAME tag", MakeMp3(tagged)}};
    for (const auto& stream : streams) {
        const std::uint64_t all = FramesIn(stream.Mp3);
        EXPECT_GE(all, 39 * FrameSamples);
        for (const std::uint64_t target : {0UL, 1UL, 46UL, 47UL, 1151UL, 1152UL, 20000UL, 45000UL, 46079UL, 46080UL, 90000UL}) {
            SCOPED_TRACE(std::string(stream.Name) + ", to " + std::to_string(target));
            MemoryBytes bytes(stream.Mp3);
            const auto decoder = Audio::OpenDecoder(bytes, true);
            decoder->Seek(target);
            std::vector<float> samples(4096);
            std::uint64_t frames = 0;
            while (const std::size_t read = decoder->Read(samples.data(), samples.size()))
                frames += read;
            EXPECT_EQ(frames, all > target ? all - target : 0);
        }
    }
}

TEST(Mp3DecoderTest, MP3FramesInAWavDecode)
{
    // RIFF, "fmt " of format tag 0x55 (MPEG Layer III), then the frames as the data chunk.
    const std::string frames = Frames(40);
    auto number = [](std::uint32_t value, int size) {
        std::string bytes;
        for (int at = 0; at < size; ++at)
            bytes += static_cast<char>(value >> (8 * at) & 0xFF);
        return bytes;
    };
    const std::string chunks = "fmt " + number(16, 4) + number(0x55, 2) + number(1, 2) + number(44100, 4) + number(16000, 4) +
                               number(1, 2) + number(0, 2) + "data" + number(static_cast<std::uint32_t>(frames.size()), 4) + frames;
    EXPECT_EQ(FramesIn("RIFF" + number(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks), 40 * FrameSamples);
}

TEST(Mp3DecoderTest, AFreeFormatStreamDecodes)
{
    // The same frames, their bit-rate field 0: each frame's size is only where the next begins.
    std::string free = Frames(40);
    for (std::size_t frame = 0; frame < 40; ++frame)
        free = WithHeader(free, frame, [](char byte) { return static_cast<char>(byte & 0x0F); });
    EXPECT_EQ(FramesIn(free), 40 * FrameSamples);
}

} // namespace
