#pragma once

// A Layer III frame header, the only layer an .mp3 holds. "FF FB 90 64": MPEG-1, no CRC,
// 128 kb/s, 44.1 kHz, joint stereo: a frame of 1152 samples in 417 bytes (418 when padded).

#include <cstdint>
#include <optional>
#include <string_view>

namespace Audio {

struct Mp3Frame {
    std::uint8_t Version = 3;      // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    std::uint8_t BitrateIndex = 0; // 0: free format, whose length no header gives
    std::uint8_t RateIndex = 0;    // 44.1, 48 or 32 kHz, halved for MPEG-2, quartered for 2.5
    std::uint8_t ChannelMode = 0;  // 0: stereo, 1: joint stereo, 2: two channels, 3: mono
    std::uint8_t Marks = 0;        // the last four bits: copyright, original, emphasis
    bool Protected = false;        // a CRC follows the header
    bool Padded = false;

    bool Mpeg1() const { return Version == 3; }
    bool Mono() const { return ChannelMode == 3; }
    std::uint32_t SampleRate() const;
    std::uint32_t Samples() const { return Mpeg1() ? 1152 : 576; }
    // The side information after the header (and its CRC).
    std::uint32_t SideInfoSize() const { return Mpeg1() ? (Mono() ? 17 : 32) : (Mono() ? 9 : 17); }
    std::uint32_t Kbps() const;
    // Bytes, header included; 0 for free format.
    std::uint32_t Length() const;
    // Whether another frame's decoder state carries on into this one's.
    bool SameStream(const Mp3Frame& other) const
    {
        return Version == other.Version && RateIndex == other.RateIndex;
    }
};

// The header at the start of bytes (at least 4 of them); none where none is.
std::optional<Mp3Frame> ReadMp3Frame(std::string_view bytes);

// The header's four bytes.
std::uint32_t HeaderBytes(const Mp3Frame& frame);

// The bit rates a Layer III header can name, in kb/s, by index (0: free format): MPEG-1's table
// differs from MPEG-2's and 2.5's.
std::uint32_t KbpsOf(std::uint8_t version, std::uint8_t bitrateIndex);

} // namespace Audio
