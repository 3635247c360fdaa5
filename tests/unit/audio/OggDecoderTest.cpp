#include "unit/audio/MemoryBytes.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include "audio/VorbisWriter.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using AudioTest::MemoryBytes;

// A real stream of a tone, as the preview writer makes one.
std::string Tone(long rate, int channels, double seconds)
{
    std::string ogg;
    Audio::VorbisWriter writer(rate, channels, 0.1F, {}, [&](std::string_view piece) { ogg += piece; });
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds) * static_cast<std::size_t>(channels));
    for (std::size_t at = 0; at < samples.size(); ++at)
        samples[at] = static_cast<float>(0.5 * std::sin(static_cast<double>(at) * 0.05));
    writer.Write(samples.data(), samples.size() / static_cast<std::size_t>(channels));
    writer.Finish();
    return ogg;
}

// Vorbis's fields, least significant bit first.
class BitWriter {
public:
    BitWriter& Put(std::uint64_t value, int bits)
    {
        for (int bit = 0; bit < bits; ++bit, ++_At) {
            if (_At % 8 == 0)
                Bytes += '\0';
            Bytes.back() = static_cast<char>(Bytes.back() | ((value >> bit & 1) << (_At % 8)));
        }
        return *this;
    }
    std::string Bytes;

private:
    std::uint64_t _At = 0;
};

std::string Identification(int channels = 1, std::uint32_t rate = 8000, int blocks = 0xB8)
{
    BitWriter bits;
    bits.Put(0, 32).Put(static_cast<std::uint64_t>(channels), 8).Put(rate, 32).Put(0, 32).Put(0, 32).Put(0, 32).Put(static_cast<std::uint64_t>(blocks), 8).Put(1, 1);
    return "\x01vorbis" + bits.Bytes;
}

std::string Comments(std::size_t padding = 0)
{
    BitWriter bits;
    bits.Put(padding, 32);
    return "\x03vorbis" + bits.Bytes + std::string(padding, 'v') + std::string("\0\0\0\0\1", 5);
}

// count codebooks of the entries, their lengths ordered (a few bits for any number of entries)
// or each of 5 bits; no lookup.
std::string SetupPacket(int count, std::uint64_t entries, bool ordered)
{
    BitWriter bits;
    bits.Put(static_cast<std::uint64_t>(count - 1), 8);
    for (int book = 0; book < count; ++book) {
        bits.Put(0x564342, 24).Put(1, 16).Put(entries, 24).Put(ordered ? 1 : 0, 1);
        if (ordered) {
            int width = 0;
            for (std::uint64_t left = entries; left > 0; left >>= 1)
                ++width;
            bits.Put(0, 5).Put(entries, width);
        } else {
            bits.Put(0, 1);
        }
        bits.Put(0, 4);
    }
    return "\x05vorbis" + bits.Bytes;
}

// The packets as one logical stream's pages, through libogg.
std::string Stream(const std::vector<std::string>& packets, int serial = 1)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    std::string bytes;
    ogg_page page;
    for (std::size_t index = 0; index < packets.size(); ++index) {
        std::string packet = packets[index];
        ogg_packet out{reinterpret_cast<unsigned char*>(packet.data()), static_cast<long>(packet.size()), index == 0, index + 1 == packets.size(), 0,
                       static_cast<ogg_int64_t>(index)};
        ogg_stream_packetin(&stream, &out);
        while (ogg_stream_flush(&stream, &page)) {
            bytes.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
            bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
        }
    }
    ogg_stream_clear(&stream);
    return bytes;
}

std::uint64_t FramesIn(Audio::AudioDecoder& decoder)
{
    std::vector<float> samples(4096 * 2);
    std::uint64_t frames = 0;
    while (const std::size_t read = decoder.Read(samples.data(), 4096))
        frames += read;
    return frames;
}

TEST(OggDecoderTest, OnlyTheFirstLinkOfAChainIsReadAndDecoded)
{
    const std::string first = Tone(8000, 1, 0.5);
    const struct {
        const char* Name;
        std::string Rest;
    } cases[] = {
        {"the same stream, over and over", [&] {
             std::string chain;
             for (int link = 0; link < 300; ++link)
                 chain += first;
             return chain;
         }()},
        {"a second link of another format", Tone(22050, 2, 1)},
        {"a second link whose headers are damaged", Stream({Identification(), Comments(), "\x05vorbis\xFF"}, 7)},
        {"a second link of headers alone, thousands of times", [] {
             const std::string link = Stream({Identification(), Comments(), SetupPacket(1, 1, false)}, 9);
             std::string chain;
             for (int copy = 0; copy < 3000; ++copy)
                 chain += link;
             return chain;
         }()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        MemoryBytes bytes(first + row.Rest);
        const auto decoder = Audio::OpenDecoder(bytes, false);
        EXPECT_EQ(decoder->Format().Rate, 8000);
        EXPECT_EQ(decoder->Format().Channels, 1);
        EXPECT_EQ(decoder->Length(), 4000U);
        decoder->Seek(1000);
        EXPECT_EQ(FramesIn(*decoder), 3000U);
        // The chain's page headers once, the link itself a few times over.
        EXPECT_LT(bytes.BytesRead, 8 * first.size() + row.Rest.size() / 8);
    }
}

TEST(OggDecoderTest, HeadersThatWouldCostTooMuchAreRefusedBeforeLibvorbisSeesThem)
{
    const struct {
        const char* Name;
        std::string Ogg;
        const char* Reason;
    } cases[] = {
        {"256 codebooks of 8 million entries, 5 bits each, in a few bytes", Stream({Identification(), Comments(), SetupPacket(256, 8388607, false)}),
         "the Ogg Vorbis headers are damaged"},
        {"256 ordered codebooks of 8 million entries", Stream({Identification(), Comments(), SetupPacket(256, 8388607, true)}),
         "an Ogg Vorbis setup too large to decode"},
        {"codebooks a little over the bound together", Stream({Identification(), Comments(), SetupPacket(9, 65536, true)}),
         "an Ogg Vorbis setup too large to decode"},
        {"a comment packet of over a megabyte", Stream({Identification(), Comments(1 << 20), SetupPacket(1, 1, false)}),
         "an Ogg Vorbis header too large to read"},
        {"no channels", Stream({Identification(0), Comments(), SetupPacket(1, 1, false)}), "the Ogg Vorbis headers are damaged"},
        {"no rate", Stream({Identification(1, 0), Comments(), SetupPacket(1, 1, false)}), "the Ogg Vorbis headers are damaged"},
        {"a rate of megahertz", Stream({Identification(1, 16326208), Comments(), SetupPacket(1, 1, false)}), "the Ogg Vorbis headers are damaged"},
        {"a block size out of range", Stream({Identification(1, 8000, 0xE8), Comments(), SetupPacket(1, 1, false)}), "the Ogg Vorbis headers are damaged"},
        {"the short block longer than the long", Stream({Identification(1, 8000, 0x89), Comments(), SetupPacket(1, 1, false)}),
         "the Ogg Vorbis headers are damaged"},
        {"a setup that is not one", Stream({Identification(), Comments(), Comments()}), "the Ogg Vorbis headers are damaged"},
        {"Opus, not Vorbis", Stream({std::string("OpusHead\1\1\0\0\x80\xBB\0\0\0\0\0", 19), "OpusTags", "audio"}), "not an Ogg Vorbis file"},
        {"headers cut short", Stream({Identification(), Comments()}), "not an Ogg Vorbis file"},
        {"a first page that begins no stream", Tone(8000, 1, 0.5).replace(5, 1, "\0", 1), "not an Ogg Vorbis file"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(AudioTest::RefusalOf(row.Ogg), row.Reason);
    }
}

} // namespace
