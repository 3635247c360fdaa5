#include "unit/audio/MemoryBytes.h"
#include "unit/audio/Mp3Maker.h"
#include "audio/AudioDecoder.h"
#include "audio/SilentFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Audio::Mp3Frame;
using AudioTest::MakeMp3;
using AudioTest::Mp3Shape;

Mp3Frame Format(std::uint8_t version, std::uint8_t rateIndex, std::uint8_t channelMode)
{
    Mp3Frame format;
    format.Version = version;
    format.RateIndex = rateIndex;
    format.ChannelMode = channelMode;
    return format;
}

// The samples a decoder gives of the file, channels interleaved.
std::vector<float> Decoded(const std::string& mp3)
{
    AudioTest::MemoryBytes bytes(mp3);
    const auto decoder = Audio::OpenDecoder(bytes, false);
    std::vector<float> all;
    std::vector<float> samples(4096);
    while (const std::size_t read = decoder->Read(samples.data(), samples.size() / 2))
        all.insert(all.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(read * 2));
    return all;
}

// "FF FB 90 64" (LAME's usual header, padded or not, with CRC or without) gives "FF FB 90 44":
// MPEG-1, no CRC, 128 kb/s, 44.1 kHz, unpadded, joint stereo with no mode extension, original;
// the rest zero. ffmpeg skips a first frame whose copyright, original or emphasis bits differ
// from the next frame's.
TEST(SilentFrameTest, HeaderOfTheFilesVersionRateAndChannelsAndZerosAfter)
{
    for (const char* header : {"\xFF\xFB\x90\x64", "\xFF\xFA\x92\x64"}) {
        const std::string frame = Audio::SilentFrame(*Audio::ReadMp3Frame(std::string(header, 4)), 9);
        ASSERT_EQ(frame.size(), 417u);
        EXPECT_EQ(frame.substr(0, 4), std::string("\xFF\xFB\x90\x44", 4));
        EXPECT_TRUE(std::all_of(frame.begin() + 4, frame.end(), [](char c) { return c == '\0'; }));
    }
    Mp3Frame format = Format(3, 0, 2);
    format.Marks = 0x0B; // copyright, a copy, emphasis CCITT J.17
    const std::string frame = Audio::SilentFrame(format, 9);
    EXPECT_EQ(frame.substr(0, 4), std::string("\xFF\xFB\x90\x8B", 4));
    EXPECT_TRUE(std::all_of(frame.begin() + 4, frame.end(), [](char c) { return c == '\0'; }));

    const struct {
        const char* Name;
        Mp3Frame Format;
        std::uint8_t Bitrate;
        std::size_t Size;
    } cases[] = {
        {"MPEG-1 at 48 kHz, mono, 32 kb/s", Format(3, 1, 3), 1, 96},
        {"MPEG-1 at 32 kHz, stereo, 320 kb/s", Format(3, 2, 0), 14, 1440},
        {"MPEG-2 at 22.05 kHz, mono, 8 kb/s", Format(2, 0, 3), 1, 26},
        {"MPEG-2 at 24 kHz, joint stereo, 160 kb/s", Format(2, 1, 1), 14, 480},
        {"MPEG-2.5 at 8 kHz, two channels, 64 kb/s", Format(0, 2, 2), 8, 576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string bytes = Audio::SilentFrame(c.Format, c.Bitrate);
        const std::optional<Mp3Frame> read = Audio::ReadMp3Frame(bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Version, c.Format.Version);
        EXPECT_EQ(read->RateIndex, c.Format.RateIndex);
        EXPECT_EQ(read->ChannelMode, c.Format.ChannelMode);
        EXPECT_EQ(read->BitrateIndex, c.Bitrate);
        EXPECT_FALSE(read->Protected);
        EXPECT_FALSE(read->Padded);
        EXPECT_EQ(bytes.size(), c.Size);
        EXPECT_EQ(read->Length(), c.Size);
    }
}

// A decoder (libmpg123) plays the frame as one frame's samples of silence, ahead of the frames
// it comes before, whatever the version and channels.
TEST(SilentFrameTest, DecodesToOneFrameOfSilence)
{
    const struct {
        const char* Name;
        std::uint8_t Version;
        bool Mono;
        std::size_t Samples;
    } cases[] = {
        {"MPEG-1, stereo", 3, false, 1152},
        {"MPEG-1, mono", 3, true, 1152},
        {"MPEG-2, stereo", 2, false, 576},
        {"MPEG-2.5, mono", 0, true, 576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Mp3Shape shape;
        shape.Version = c.Version;
        shape.Mono = c.Mono;
        shape.AudioFrames = 10;
        const std::string audio = MakeMp3(shape);
        const std::optional<Mp3Frame> first = Audio::ReadMp3Frame(audio);
        ASSERT_TRUE(first);
        const std::string silent = Audio::SilentFrame(*first, 3);

        const std::vector<float> alone = Decoded(audio);
        const std::vector<float> after = Decoded(silent + audio);
        EXPECT_EQ(after.size(), alone.size() + 2 * c.Samples);
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0.0f; }));
        EXPECT_EQ(Decoded(silent + silent + silent).size(), 3 * 2 * c.Samples);
    }
}

// The largest bit rate whose frames take no more than the file's bytes, by each version's table;
// a constant rate's padding may leave its total a byte short of the rate's exact figure.
TEST(SilentFrameTest, TheLargestStandardRateNotAboveTheAverage)
{
    // 461 frames at 128 kb/s, 44.1 kHz: 192679.18 bytes exactly, 192679 as LAME pads them.
    const struct {
        const char* Name;
        Mp3Frame Format;
        std::uint64_t Frames;
        std::uint64_t Bytes;
        std::uint32_t Kbps;
    } cases[] = {
        {"CBR 128 kb/s", Format(3, 0, 1), 461, 192679, 128},
        {"a byte under it", Format(3, 0, 1), 461, 192678, 112},
        {"VBR averaging 183 kb/s", Format(3, 0, 1), 461, 275451, 160},
        {"VBR averaging 319 kb/s", Format(3, 0, 1), 1000, 1000 * 144000ull * 319 / 44100, 256},
        {"above the table", Format(3, 0, 1), 100, 1000000, 320},
        {"below the table", Format(3, 0, 1), 100, 100, 32},
        {"MPEG-1 at 48 kHz, 64 kb/s", Format(3, 1, 3), 50, 50 * 192, 64},
        {"MPEG-2 at 22.05 kHz, averaging 100 kb/s", Format(2, 0, 3), 100, 100 * 72000ull * 100 / 22050, 96},
        {"MPEG-2 above its table's 160 kb/s", Format(2, 0, 1), 100, 100 * 72000ull * 300 / 22050, 160},
        {"MPEG-2 at 24 kHz, 144 kb/s, a rate MPEG-1 has not", Format(2, 1, 1), 10, 10 * 432, 144},
        {"MPEG-2.5 at 8 kHz, averaging 10 kb/s", Format(0, 2, 3), 100, 100 * 90, 8},
        {"counts past any file", Format(3, 0, 1), 1ull << 40, 1ull << 60, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::uint8_t index = Audio::SilentBitrateIndex(c.Format, c.Frames, c.Bytes);
        EXPECT_EQ(Audio::KbpsOf(c.Format.Version, index), c.Kbps);
    }
}

// The frames and bytes of the audio, counted from its first frame to what follows the last (an
// ID3v1 tag, a frame of another stream), fed in pieces of any size.
TEST(SilentFrameTest, TallyCountsTheAudioFramesAsTheFileStreams)
{
    Mp3Shape vbr;
    vbr.Id3 = "TIT2";
    vbr.Bitrates = {14, 1, 9, 5, 11};
    std::size_t audioBytes = 0;
    for (const std::uint8_t index : vbr.Bitrates)
        audioBytes += AudioTest::FrameSize(vbr, index);
    Mp3Shape other;
    other.Version = 2;
    const std::string mp3 = MakeMp3(vbr);
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"to the end", mp3},
        {"to an ID3v1 tag", mp3 + "TAG" + std::string(125, 'x')},
        {"to a frame of another version", mp3 + MakeMp3(other)},
        {"to a truncated header", mp3 + "\xFF\xFB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            Audio::Mp3FrameTally tally(14, *Audio::ReadMp3Frame(mp3.substr(14)));
            for (std::size_t at = 0; at < c.Bytes.size(); at += piece)
                if (!tally.Feed(std::string_view(c.Bytes).substr(at, piece)))
                    break;
            EXPECT_EQ(tally.Frames(), 5u) << piece;
            EXPECT_EQ(tally.Bytes(), audioBytes) << piece;
        }
    }
}

} // namespace
