#pragma once

#include "audio/AudioDecoder.h"
#include "audio/WavLayout.h"

#include <vector>

namespace Audio {

// WAV (and its RIFX and RF64 kin), read here: PCM integers of 8 to 32 bits, IEEE floats, A-law
// and mu-law, plain or WAVE_FORMAT_EXTENSIBLE. Samples become floats as libsndfile made them
// (an integer over 2^(bits-1), 8 bits less 128 over 128), so a preview sounds as it did.
class WavDecoder : public AudioDecoder {
public:
    WavDecoder(ByteSource& bytes, const WavLayout& layout, bool mono);

    std::optional<std::uint64_t> Length() override;
    void Seek(std::uint64_t frame) override;
    std::size_t Read(float* samples, std::size_t frames) override;

private:
    std::size_t _ReadFrames(std::size_t frames);

    ByteSource& _Bytes;
    WavLayout _Layout;
    bool _Mono = false;
    std::uint64_t _Frame = 0;     // the next frame to read
    std::vector<char> _Raw;       // a piece of frames as the file codes them
    std::vector<float> _Unmixed;  // the same piece, every channel, before the mix into one
};

} // namespace Audio
