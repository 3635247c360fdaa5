#pragma once

#include "audio/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace Audio {

// No format read here codes more frames than this in one byte of the file (a Vorbis packet of
// a byte may be a block of 8192 samples): a length above it was told by a header, and is not
// believed.
constexpr std::uint64_t MaxFramesPerByte = 8192;

// The highest sample rate of real audio (768 kHz, DXD's double): a header that says more is a
// stranger's.
constexpr long MaxRate = 768000;

struct AudioFormat {
    long Rate = 0;
    int Channels = 0;
};

// Decoded audio, read a piece at a time as floating-point samples in [-1, 1], interleaved.
// Raises AudioException when the file turns out not to decode.
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;

    const AudioFormat& Format() const { return _Format; }
    // Frames in all, as the file tells them or its size estimates them; none when neither can.
    virtual std::optional<std::uint64_t> Length() = 0;
    // To a frame from the start, without decoding what comes before where the format allows.
    virtual void Seek(std::uint64_t frame) = 0;
    // Up to frames frames; fewer only at the end, and 0 past it.
    virtual std::size_t Read(float* samples, std::size_t frames) = 0;

protected:
    AudioFormat _Format;
};

// The decoder for what the bytes hold, by their first bytes: Ogg Vorbis ("OggS"), WAV ("RIFF",
// "RIFX", "RF64") or else MP3, whose frames may follow tags or junk. mono: every channel mixed
// into one, as the decoder does it cheapest.
std::unique_ptr<AudioDecoder> OpenDecoder(ByteSource& bytes, bool mono);

} // namespace Audio
