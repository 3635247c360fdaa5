#pragma once

// Where a WAV's samples lie and how they are coded, read from its chunks: RIFF (little-endian),
// RIFX (big-endian) and RF64 (sizes above 4 GiB in a ds64 chunk). The chunks are walked forward
// only, every size weighed against the file's own, so a stranger's sizes cost nothing.

#include "audio/ByteSource.h"

#include <cstdint>

namespace Audio {

// Mpeg: MP3 frames in the data chunk (format tag 0x55), which libmpg123 reads, RIFF and all.
enum class WavEncoding { Unsigned8, Signed, Float, ALaw, MuLaw, Mpeg };

struct WavLayout {
    bool BigEndian = false;
    WavEncoding Encoding = WavEncoding::Signed;
    int SampleBytes = 0; // of one sample of one channel
    int Channels = 0;
    long Rate = 0;
    std::uint64_t DataStart = 0; // byte offset of the first frame
    std::uint64_t Frames = 0;    // whole frames in the data chunk, as far as the file holds them

    std::uint64_t FrameBytes() const { return static_cast<std::uint64_t>(SampleBytes) * static_cast<std::uint64_t>(Channels); }
};

// The layout of the WAV the bytes hold; raises AudioException with the reason it cannot be read.
WavLayout ReadWavLayout(ByteSource& bytes);

} // namespace Audio
