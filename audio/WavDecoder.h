#pragma once

#include "audio/AudioDecoder.h"
#include "audio/SourceCalls.h"

#include <vector>

struct sf_private_tag;

namespace Audio {

// WAV (and its RIFX and RF64 kin) through libsndfile.
class WavDecoder : public AudioDecoder {
public:
    WavDecoder(ByteSource& bytes, bool mono);
    ~WavDecoder() override;
    WavDecoder(const WavDecoder&) = delete;
    WavDecoder& operator=(const WavDecoder&) = delete;

    std::optional<std::uint64_t> Length() override;
    void Seek(std::uint64_t frame) override;
    std::size_t Read(float* samples, std::size_t frames) override;

private:
    SourceCalls _Calls;
    sf_private_tag* _File = nullptr;
    int _SourceChannels = 0;
    std::uint64_t _Frames = 0;
    bool _Mono = false;
    std::vector<float> _Mixed; // a piece of every channel, before the mix into one
};

} // namespace Audio
