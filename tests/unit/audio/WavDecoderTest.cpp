#include "unit/audio/MemoryBytes.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AudioTest::MemoryBytes;

// Numbers in a WAV's byte order.
std::string Number(std::uint64_t value, int size, bool big = false)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (int at = 0; at < size; ++at)
        bytes[static_cast<std::size_t>(big ? size - 1 - at : at)] = static_cast<char>(value >> (8 * at) & 0xFF);
    return bytes;
}

std::string Chunk(const std::string& id, const std::string& body, bool big = false)
{
    return id + Number(body.size(), 4, big) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// A "fmt " body: tag, channels, 8000 Hz, bits.
std::string Format(int tag, int channels, int bits, bool big = false)
{
    const int block = channels * ((bits + 7) / 8);
    return Number(static_cast<std::uint64_t>(tag), 2, big) + Number(static_cast<std::uint64_t>(channels), 2, big) +
           Number(8000, 4, big) + Number(static_cast<std::uint64_t>(8000 * block), 4, big) +
           Number(static_cast<std::uint64_t>(block), 2, big) + Number(static_cast<std::uint64_t>(bits), 2, big);
}

// WAVE_FORMAT_EXTENSIBLE around a sub-format tag.
std::string Extensible(int subformat, int channels, int bits)
{
    std::string body = Format(0xFFFE, channels, bits);
    body += Number(22, 2) + Number(static_cast<std::uint64_t>(bits), 2) + Number(0, 4);
    body += Number(static_cast<std::uint64_t>(subformat), 4) + Number(0, 2) + Number(0x10, 2) +
            std::string("\x80\x00\x00\xAA\x00\x38\x9B\x71", 8);
    return body;
}

std::string Riff(const std::string& chunks, const char* kind = "RIFF", bool big = false)
{
    return kind + Number(4 + chunks.size(), 4, big) + "WAVE" + chunks;
}

std::vector<float> DecodeAll(const std::string& wav, std::size_t* channels = nullptr)
{
    MemoryBytes bytes(wav);
    const auto decoder = Audio::OpenDecoder(bytes, false);
    if (channels)
        *channels = static_cast<std::size_t>(decoder->Format().Channels);
    std::vector<float> all;
    std::vector<float> piece(64 * 8);
    while (const std::size_t read = decoder->Read(piece.data(), 64))
        all.insert(all.end(), piece.begin(), piece.begin() + static_cast<long>(read * static_cast<std::size_t>(decoder->Format().Channels)));
    return all;
}

TEST(WavDecoderTest, SamplesBecomeFloatsAsTheyAlwaysHave)
{
    const struct {
        const char* Name;
        std::string Wav;
        std::vector<float> Samples;
    } cases[] = {
        {"8-bit unsigned", Riff(Chunk("fmt ", Format(1, 1, 8)) + Chunk("data", std::string("\x00\x80\xFF", 3))), {-1.0F, 0.0F, 127.0F / 128}},
        {"16-bit", Riff(Chunk("fmt ", Format(1, 1, 16)) + Chunk("data", Number(0x8000, 2) + Number(0x4000, 2) + Number(0xFFFF, 2))),
         {-1.0F, 0.5F, -1.0F / 32768}},
        {"24-bit", Riff(Chunk("fmt ", Format(1, 1, 24)) + Chunk("data", Number(0x800000, 3) + Number(0x000001, 3))),
         {-1.0F, 1.0F / 8388608}},
        {"32-bit", Riff(Chunk("fmt ", Format(1, 1, 32)) + Chunk("data", Number(0x80000000, 4) + Number(0x40000000, 4))), {-1.0F, 0.5F}},
        {"32-bit float", Riff(Chunk("fmt ", Format(3, 1, 32)) + Chunk("data", Number(0x3F400000, 4))), {0.75F}},
        {"64-bit float", Riff(Chunk("fmt ", Format(3, 1, 64)) + Chunk("data", Number(0xBFE0000000000000, 8))), {-0.5F}},
        // NaN, 1e300 (beyond any float) and -infinity: within the samples' range.
        {"64-bit float beyond the range",
         Riff(Chunk("fmt ", Format(3, 1, 64)) + Chunk("data", Number(0x7FF8000000000000, 8) + Number(0x7E37E43C8800759C, 8) + Number(0xFFF0000000000000, 8))),
         {0.0F, 1.0F, -1.0F}},
        {"32-bit float NaN and 2", Riff(Chunk("fmt ", Format(3, 1, 32)) + Chunk("data", Number(0x7FC00000, 4) + Number(0x40000000, 4))), {0.0F, 1.0F}},
        {"A-law", Riff(Chunk("fmt ", Format(6, 1, 8)) + Chunk("data", std::string("\x00\xD5", 2))), {-5504.0F / 32768, 8.0F / 32768}},
        {"mu-law", Riff(Chunk("fmt ", Format(7, 1, 8)) + Chunk("data", std::string("\x00\xFF", 2))), {-32124.0F / 32768, 0.0F}},
        {"RIFX, big-endian", Riff(Chunk("fmt ", Format(1, 1, 16, true), true) + Chunk("data", Number(0x4000, 2, true), true), "RIFX", true), {0.5F}},
        {"extensible PCM", Riff(Chunk("fmt ", Extensible(1, 1, 16)) + Chunk("data", Number(0x4000, 2))), {0.5F}},
        {"extensible float", Riff(Chunk("fmt ", Extensible(3, 1, 32)) + Chunk("data", Number(0x3F400000, 4))), {0.75F}},
        {"RF64, its data size in ds64",
         "RF64" + Number(0xFFFFFFFF, 4) + "WAVE" + Chunk("ds64", Number(0, 8) + Number(4, 8) + Number(2, 8) + Number(0, 4)) +
             Chunk("fmt ", Format(1, 1, 16)) + "data" + Number(0xFFFFFFFF, 4) + Number(0x4000, 2) + Number(0x2000, 2) + "tail",
         {0.5F, 0.25F}},
        {"chunks before, an odd one padded", Riff(Chunk("LIST", "INFOx") + Chunk("fmt ", Format(1, 1, 16)) + Chunk("data", Number(0x4000, 2))), {0.5F}},
        {"data before its format", Riff(Chunk("data", Number(0x4000, 2)) + Chunk("fmt ", Format(1, 1, 16))), {0.5F}},
        {"data cut short: what is there", Riff(Chunk("fmt ", Format(1, 1, 16)) + "data" + Number(1000, 4) + Number(0x4000, 2) + "x"), {0.5F}},
        {"a LIST of a stranger's size after the data",
         Riff(Chunk("fmt ", Format(1, 1, 16)) + Chunk("data", Number(0x4000, 2)) + "LIST" + Number(0xFFFFFFF8, 4) + "INFO"), {0.5F}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(DecodeAll(row.Wav), row.Samples);
    }
}

TEST(WavDecoderTest, ChannelsInterleaveOrMixIntoOne)
{
    const std::string wav = Riff(Chunk("fmt ", Format(1, 2, 16)) + Chunk("data", Number(0x4000, 2) + Number(0x2000, 2)));
    std::size_t channels = 0;
    EXPECT_EQ(DecodeAll(wav, &channels), (std::vector<float>{0.5F, 0.25F}));
    EXPECT_EQ(channels, 2U);
    MemoryBytes bytes(wav);
    const auto mono = Audio::OpenDecoder(bytes, true);
    float sample = 0;
    ASSERT_EQ(mono->Read(&sample, 1), 1U);
    EXPECT_EQ(sample, 0.375F);
}

TEST(WavDecoderTest, SeeksToAFrame)
{
    std::string data;
    for (int frame = 0; frame < 10; ++frame)
        data += Number(static_cast<std::uint64_t>(frame * 0x100), 2);
    MemoryBytes bytes(Riff(Chunk("fmt ", Format(1, 1, 16)) + Chunk("data", data)));
    const auto decoder = Audio::OpenDecoder(bytes, true);
    EXPECT_EQ(decoder->Length(), 10U);
    decoder->Seek(7);
    float samples[4]{};
    ASSERT_EQ(decoder->Read(samples, 4), 3U);
    EXPECT_EQ(samples[0], 7.0F * 256 / 32768);
    decoder->Seek(20);
    EXPECT_EQ(decoder->Read(samples, 4), 0U);
}

TEST(WavDecoderTest, WhatItDoesNotReadIsToldBriefly)
{
    std::string manyChunks;
    for (int chunk = 0; chunk < 5000; ++chunk)
        manyChunks += Chunk("junk", "");
    const std::string fmt16 = Chunk("fmt ", Format(1, 1, 16));
    const struct {
        const char* Name;
        std::string Wav;
        const char* Reason;
    } cases[] = {
        {"RIFF of another kind", "RIFF" + Number(4, 4) + "HTK " + std::string(40, '\0'), "not a WAV file"},
        {"a header cut short", "RIFF" + Number(4, 4) + "WA", "not a WAV file"},
        {"a LIST of a stranger's size before the data", Riff(fmt16 + "LIST" + Number(0xFFFFFFF8, 4) + "INFO" + Chunk("data", "ab")),
         "a WAV chunk runs past the end of the file"},
        {"a format chunk past the end", Riff("fmt " + Number(0xFFFFFFFF, 4) + Format(1, 1, 16)), "a WAV chunk runs past the end of the file"},
        {"IMA ADPCM", Riff(Chunk("fmt ", Format(0x11, 1, 4)) + Chunk("data", "ab")), "a WAV encoding it does not read"},
        {"12-bit float", Riff(Chunk("fmt ", Format(3, 1, 12)) + Chunk("data", "ab")), "a WAV encoding it does not read"},
        {"40-bit integers", Riff(Chunk("fmt ", Format(1, 1, 40)) + Chunk("data", "abcde")), "a WAV encoding it does not read"},
        {"an extensible sub-format of another kind", Riff(Chunk("fmt ", Extensible(2, 1, 16).replace(32, 1, "\x81")) + Chunk("data", "ab")),
         "a WAV encoding it does not read"},
        {"no channels", Riff(Chunk("fmt ", Format(1, 0, 16)) + Chunk("data", "ab")), "a WAV format chunk it cannot read"},
        {"a format chunk too short", Riff(Chunk("fmt ", Format(1, 1, 16).substr(0, 12)) + Chunk("data", "ab")), "a WAV format chunk it cannot read"},
        {"no format", Riff(Chunk("data", "ab")), "no format chunk in the WAV file"},
        {"no data", Riff(fmt16 + Chunk("LIST", "INFO")), "no data chunk in the WAV file"},
        {"thousands of chunks", Riff(fmt16 + manyChunks + Chunk("data", "ab")), "too many chunks in the WAV file"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(AudioTest::RefusalOf(row.Wav), row.Reason);
    }
}

} // namespace
