#include "unit/audio/Mp3Maker.h"
#include "audio/Mp3Start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

using Audio::Mp3Start;
using AudioTest::MakeMp3;
using AudioTest::Mp3Shape;

// Fed in pieces of every size from one byte up, the probe must tell the same.
std::optional<Mp3Start> Probed(const std::string& bytes, std::size_t piece)
{
    Audio::Mp3Probe probe;
    // A false from Feed ends the feeding. The last piece may be shorter, as substr stops at the
    // end, and empty input leads straight to Result without any Feed.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        if (!probe.Feed(std::string_view(bytes).substr(at, piece)))
            break;
    return probe.Result();
}

// Takes a plain function pointer, so the lambdas passed in can't capture anything.
Mp3Shape Shaped(void (*change)(Mp3Shape&))
{
    Mp3Shape shape;
    change(shape);
    return shape;
}

TEST(Mp3StartTest, TheTagFrameAndWhatOsuDropsPastIt)
{
    // With a named encoder the expected Gapless is the delay plus 529: 576 gives 1105, and 1105
    // gives 1634. Without a name it is 0. TagFrameStart counts the ten-byte ID3v2 header too, so
    // 5000 bytes of tag give 5010. A frame has 1152 samples in MPEG-1 and 576 in the lower
    // versions.
    const struct {
        const char* Name;
        Mp3Shape Shape;
        std::uint64_t TagFrameStart;
        bool TagFrame;
        std::uint32_t Rate;
        std::uint32_t FrameSamples;
        std::uint32_t Gapless;
    } cases[] = {
        {"LAME CBR: Info with a LAME extension", Shaped([](Mp3Shape& s) { s.Tag = "Info"; }), 0, true, 44100, 1152, 1105},
        {"LAME VBR: Xing", Shaped([](Mp3Shape& s) { s.Tag = "Xing"; }), 0, true, 44100, 1152, 1105},
        {"behind an ID3v2 tag", Shaped([](Mp3Shape& s) { s.Tag = "Xing"; s.Id3 = std::string(5000, 'x'); }), 5010,
         true, 44100, 1152, 1105},
        {"a LAME extension without a name: only the frame is dropped",
         Shaped([](Mp3Shape& s) { s.Tag = "Info"; s.Encoder.clear(); }), 0, true, 44100, 1152, 0},
        {"another delay", Shaped([](Mp3Shape& s) { s.Tag = "Info"; s.Delay = 1105; }), 0, true, 44100, 1152, 1634},
        {"48 kHz", Shaped([](Mp3Shape& s) { s.Tag = "Info"; s.RateIndex = 1; }), 0, true, 48000, 1152, 1105},
        {"MPEG-2 at 22.05 kHz, mono", Shaped([](Mp3Shape& s) { s.Tag = "Info"; s.Version = 2; s.Mono = true; }), 0,
         true, 22050, 576, 1105},
        {"MPEG-2.5 at 12 kHz", Shaped([](Mp3Shape& s) { s.Tag = "Xing"; s.Version = 0; s.RateIndex = 1; }), 0, true,
         12000, 576, 1105},
        {"with CRCs", Shaped([](Mp3Shape& s) { s.Tag = "Info"; s.Protected = true; }), 0, true, 44100, 1152, 1105},
        {"no tag frame", Mp3Shape{}, 0, false, 44100, 1152, 0},
        {"no tag frame, behind an ID3v2 tag", Shaped([](Mp3Shape& s) { s.Id3 = "TIT2"; }), 14, false, 44100, 1152, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string bytes = MakeMp3(c.Shape);
        // One byte at a time splits every header, and 7 cuts at shifting places. 4096 takes the
        // short files whole but cuts the one with the long ID3v2 tag inside that tag.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            const std::optional<Mp3Start> start = Probed(bytes, piece);
            ASSERT_TRUE(start) << piece;
            // Holds without a tag frame too: the field then gives the place of the first audio
            // frame, 14 behind a four-byte ID3v2 body.
            EXPECT_EQ(start->TagFrameStart, c.TagFrameStart);
            EXPECT_EQ(start->TagFrameSize, c.TagFrame ? AudioTest::FrameSize(c.Shape) : 0);
            EXPECT_EQ(start->SampleRate, c.Rate);
            EXPECT_EQ(start->FrameSamples, c.FrameSamples);
            EXPECT_EQ(start->GaplessSamples, c.TagFrame ? c.Gapless : 0);
        }
    }
}

// What a player that decodes every frame hears late against osu!, as measured with the decoders
// the players ship: a copy holds a silent frame in place of the tag frame (or ahead of the first
// frame), of the first frame's samples; free format takes none.
TEST(Mp3StartTest, LagsAgainstOsu)
{
    Audio::Mp3Frame stated = *Audio::ReadMp3Frame(std::string("\xFF\xFB\x90\x40", 4));
    const struct {
        const char* Name;
        Mp3Start Start;
        double AsIs;
        double AsCopied;
    } cases[] = {
        {"LAME", {0, 417, 44100, 1152, 1105, stated, 0, 0}, 51.179, 51.179}, // 2257 samples
        {"a LAME extension without a name", {0, 417, 44100, 1152, 0, stated, 0, 0}, 26.122, 26.122},
        {"no tag frame", {0, 0, 48000, 1152, 0, stated, 0, 0}, 0.0, 24.0},
        {"MPEG-2, no tag frame", {0, 0, 22050, 576, 0, stated, 0, 0}, 0.0, 26.122},
        {"free format", {0, 0, 48000, 1152, 0, {}, 0, 0}, 0.0, 0.0},
        {"a tag frame before free format", {0, 417, 44100, 1152, 1105, {}, 0, 0}, 51.179, 51.179},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(c.Start.LagAsIs(), c.AsIs, 0.001);
        EXPECT_NEAR(c.Start.LagAsCopied(), c.AsCopied, 0.001);
    }
}

// LAME's tag counts the audio frames, and the bytes from its own frame to the last audio frame.
TEST(Mp3StartTest, TheFramesAndBytesTheTagCounts)
{
    Mp3Shape shape;
    shape.Tag = "Xing";
    shape.Id3 = "TIT2";
    shape.Counts = true;
    shape.Bitrates = {14, 1, 9};
    const std::string bytes = MakeMp3(shape);
    const std::optional<Mp3Start> start = Probed(bytes, 4096);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->TagFrames, 3u);
    EXPECT_EQ(start->TagBytes, bytes.size() - 14);
    shape.Counts = false;
    const std::optional<Mp3Start> uncounted = Probed(MakeMp3(shape), 4096);
    ASSERT_TRUE(uncounted);
    EXPECT_EQ(uncounted->TagFrames, 0u);
    EXPECT_EQ(uncounted->TagBytes, 0u);
}

TEST(Mp3StartTest, WhatIsNoMp3)
{
    const std::string mp3 = MakeMp3(Shaped([](Mp3Shape& s) { s.Tag = "Info"; }));
    // A single valid header must not be enough. The junk case holds a complete first frame of 208
    // bytes and then no header where the second should start; another case stops 100 bytes into
    // that frame. The Layer II bytes have valid sync bits and differ in the layer bits.
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"Ogg", "OggS" + std::string(3000, '\0')},
        {"a WAV", "RIFF\x24\x08\x00\x00WAVEfmt " + std::string(3000, 'x')},
        {"empty", ""},
        {"ended within its first frame", mp3.substr(0, 100)},
        {"a frame header and no second frame", mp3.substr(0, AudioTest::FrameSize({})) + "junk"},
        {"an ID3v2 tag alone", MakeMp3(Shaped([](Mp3Shape& s) { s.Id3 = "TIT2"; s.AudioFrames = 0; }))},
        {"only zero bytes", std::string(100000, '\0')},
        {"Layer II", std::string("\xFF\xFD\x90\x64", 4) + std::string(1000, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(Probed(c.Bytes, 4096));
    }
}

// Enough is read to tell, and no more than the first frames: a long file is not read through.
TEST(Mp3StartTest, ReadsOnlyTheFirstFrames)
{
    Mp3Shape shape;
    shape.Tag = "Xing";
    // With the tag frame this makes 10001 frames of 208 bytes, about two megabytes, so reading it
    // through would far exceed the bound below.
    shape.AudioFrames = 10000;
    std::istringstream stream(MakeMp3(shape));
    ASSERT_TRUE(Audio::ProbeMp3(stream));
    EXPECT_LE(stream.tellg(), 8192);
}

TEST(Mp3StartTest, NamesThatSayMp3)
{
    for (const char* name : {"audio.mp3", "Audio.MP3", "a.b.Mp3"})
        EXPECT_TRUE(Audio::IsMp3Name(name)) << name;
    // Only the last extension counts, and a bare "mp3" without a dot is no match.
    for (const char* name : {"audio.ogg", "mp3", "audio.mp3.bak", ""})
        EXPECT_FALSE(Audio::IsMp3Name(name)) << name;
}

} // namespace
