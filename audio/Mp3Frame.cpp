#include "audio/Mp3Frame.h"

#include <array>

namespace Audio {

namespace {

constexpr std::array<std::uint32_t, 15> Mpeg1Kbps{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<std::uint32_t, 15> Mpeg2Kbps{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr std::array<std::uint32_t, 3> SampleRates{44100, 48000, 32000};

std::uint8_t Byte(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

} // namespace

std::uint32_t KbpsOf(std::uint8_t version, std::uint8_t bitrateIndex)
{
    return bitrateIndex < Mpeg1Kbps.size() ? (version == 3 ? Mpeg1Kbps : Mpeg2Kbps)[bitrateIndex] : 0;
}

std::uint32_t Mp3Frame::SampleRate() const
{
    return RateIndex < SampleRates.size() ? SampleRates[RateIndex] >> (Mpeg1() ? 0 : Version == 2 ? 1 : 2) : 0;
}

std::uint32_t Mp3Frame::Kbps() const
{
    return KbpsOf(Version, BitrateIndex);
}

std::uint32_t Mp3Frame::Length() const
{
    if (Kbps() == 0 || SampleRate() == 0)
        return 0;
    return (Mpeg1() ? 144000 : 72000) * Kbps() / SampleRate() + (Padded ? 1 : 0);
}

std::optional<Mp3Frame> ReadMp3Frame(std::string_view bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const std::uint8_t b1 = Byte(bytes, 1);
    const std::uint8_t b2 = Byte(bytes, 2);
    const std::uint8_t version = (b1 >> 3) & 3; // 1: reserved
    const std::uint8_t layer = (b1 >> 1) & 3;   // 1: Layer III
    const std::uint8_t bitrate = b2 >> 4;
    const std::uint8_t rate = (b2 >> 2) & 3;
    if (Byte(bytes, 0) != 0xFF || (b1 & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrate == 15 || rate == 3)
        return std::nullopt;
    Mp3Frame frame;
    frame.Version = version;
    frame.BitrateIndex = bitrate;
    frame.RateIndex = rate;
    frame.ChannelMode = Byte(bytes, 3) >> 6;
    frame.Marks = Byte(bytes, 3) & 0x0F;
    frame.Protected = (b1 & 1) == 0;
    frame.Padded = ((b2 >> 1) & 1) != 0;
    return frame;
}

std::uint32_t HeaderBytes(const Mp3Frame& frame)
{
    return 0xFFE00000u | std::uint32_t{frame.Version} << 19 | 1u << 17 | (frame.Protected ? 0u : 1u) << 16 |
           std::uint32_t{frame.BitrateIndex} << 12 | std::uint32_t{frame.RateIndex} << 10 |
           (frame.Padded ? 1u : 0u) << 9 | std::uint32_t{frame.ChannelMode} << 6 | (frame.Marks & 0x0Fu);
}

} // namespace Audio
