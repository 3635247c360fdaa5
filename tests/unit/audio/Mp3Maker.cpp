#include "unit/audio/Mp3Maker.h"

namespace AudioTest {

namespace {

constexpr std::uint32_t Kbps = 64; // bitrate index 5 in MPEG-1 and 8 in MPEG-2

std::uint8_t DefaultIndex(const Mp3Shape& shape)
{
    return shape.Version == 3 ? 5 : 8;
}

std::uint32_t KbpsAt(const Mp3Shape& shape, std::uint8_t index)
{
    constexpr std::uint32_t Mpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    constexpr std::uint32_t Mpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return (shape.Version == 3 ? Mpeg1 : Mpeg2)[index];
}

std::uint32_t SampleRate(const Mp3Shape& shape)
{
    constexpr std::uint32_t Rates[] = {44100, 48000, 32000};
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: 48000 becomes 24000 or 12000.
    return Rates[shape.RateIndex] >> (shape.Version == 3 ? 0 : shape.Version == 2 ? 1 : 2);
}

std::string Header(const Mp3Shape& shape, std::uint8_t index)
{
    std::string header(4, '\0');
    header[0] = '\xFF';
    header[1] = static_cast<char>(0xE0 | shape.Version << 3 | 1 << 1 | (shape.Protected ? 0 : 1));
    header[2] = static_cast<char>(index << 4 | shape.RateIndex << 2);
    header[3] = static_cast<char>(shape.Mono ? 0xC0 : 0x40);
    return header;
}

} // namespace

std::size_t FrameSize(const Mp3Shape& shape)
{
    // Integer division drops the fraction, which fits the unset padding bit: 9216000 / 44100 gives
    // 208.
    return (shape.Version == 3 ? 144000 : 72000) * Kbps / SampleRate(shape);
}

std::size_t FrameSize(const Mp3Shape& shape, std::uint8_t bitrateIndex)
{
    return (shape.Version == 3 ? 144000 : 72000) * KbpsAt(shape, bitrateIndex) / SampleRate(shape);
}

std::string MakeMp3(const Mp3Shape& shape)
{
    std::string bytes;
    if (!shape.Id3.empty()) {
        const std::size_t size = shape.Id3.size();
        bytes += std::string("ID3\x03\x00\x00", 6);
        for (int shift = 21; shift >= 0; shift -= 7)
            bytes += static_cast<char>((size >> shift) & 0x7F);
        bytes += shape.Id3;
    }
    const std::size_t frameSize = FrameSize(shape);
    std::vector<std::uint8_t> bitrates = shape.Bitrates;
    if (bitrates.empty())
        bitrates.assign(static_cast<std::size_t>(shape.AudioFrames), DefaultIndex(shape));
    if (shape.Tag) {
        std::string frame = Header(shape, DefaultIndex(shape)) + std::string(shape.Protected ? 2 : 0, '\0');
        frame += std::string(shape.Version == 3 ? (shape.Mono ? 17 : 32) : (shape.Mono ? 9 : 17), '\0');
        frame += shape.Tag;
        frame += std::string("\x00\x00\x00\x0F", 4);
        std::string counts(112, '\0');
        if (shape.Counts) {
            std::size_t bytes = frameSize;
            for (const std::uint8_t index : bitrates)
                bytes += FrameSize(shape, index);
            for (int at = 0; at < 4; ++at) {
                counts[static_cast<std::size_t>(at)] = static_cast<char>(bitrates.size() >> (24 - 8 * at));
                counts[static_cast<std::size_t>(4 + at)] = static_cast<char>(bytes >> (24 - 8 * at));
            }
        }
        frame += counts;
        std::string name = shape.Encoder;
        name.resize(9, '\0');
        frame += name + std::string(12, '\0');
        frame += static_cast<char>(shape.Delay >> 4);
        frame += static_cast<char>((shape.Delay & 0xF) << 4);
        frame += '\0';
        frame.resize(frameSize, '\0');
        bytes += frame;
    }
    for (const std::uint8_t index : bitrates)
        bytes += Header(shape, index) + std::string(FrameSize(shape, index) - 4, '\0');
    return bytes;
}

} // namespace AudioTest
