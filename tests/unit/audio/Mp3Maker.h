#pragma once

// Small MP3s made byte by byte: frames of silence, optionally behind an ID3v2 tag and after an
// encoder's tag frame, as LAME writes them. Only their starts matter to the tests.

#include <cstdint>
#include <string>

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
};

std::string MakeMp3(const Mp3Shape& shape = {});

// The size of one of its frames.
std::size_t FrameSize(const Mp3Shape& shape);

} // namespace AudioTest
