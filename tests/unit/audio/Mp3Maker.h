#pragma once

// Small MP3s made byte by byte: frames of silence, optionally behind an ID3v2 tag and after an
// encoder's tag frame, as LAME writes them. Only their starts matter to the tests.

#include <cstdint>
#include <string>
#include <vector>

namespace AudioTest {

struct Mp3Shape {
    std::string Id3;            // bytes of an ID3v2 tag's body; none when empty
    const char* Tag = nullptr;  // "Xing" or "Info" in a first frame of its own; none when null
    std::string Encoder = "LAME3.100"; // the LAME extension's name; 9 zero bytes when empty
    std::uint32_t Delay = 576;
    std::uint8_t Version = 3;   // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    std::uint8_t RateIndex = 0; // 44.1 kHz for MPEG-1
    bool Protected = false;     // a CRC after each header
    bool Mono = false;
    int AudioFrames = 3;
    bool Counts = false; // the tag counts the audio frames and bytes, as LAME's does
    // Each audio frame's bit-rate index, in place of AudioFrames frames at 64 kb/s.
    std::vector<std::uint8_t> Bitrates;
};

std::string MakeMp3(const Mp3Shape& shape = {});

// The size of one of its frames: the tag frame, or any at 64 kb/s.
std::size_t FrameSize(const Mp3Shape& shape);
// The size of a frame of the shape's version and rate at a bit-rate index.
std::size_t FrameSize(const Mp3Shape& shape, std::uint8_t bitrateIndex);

} // namespace AudioTest
