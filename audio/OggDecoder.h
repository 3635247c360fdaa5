#pragma once

#include "audio/AudioDecoder.h"
#include "audio/SourceCalls.h"

#include <memory>

namespace Audio {

// Ogg Vorbis through libvorbisfile: the first logical stream's format, and a later chained
// stream of another format ends the track.
class OggDecoder : public AudioDecoder {
public:
    OggDecoder(ByteSource& bytes, bool mono);
    ~OggDecoder() override;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    std::optional<std::uint64_t> Length() override;
    void Seek(std::uint64_t frame) override;
    std::size_t Read(float* samples, std::size_t frames) override;

private:
    struct File;

    SourceCalls _Calls;
    std::unique_ptr<File> _File;
    int _SourceChannels = 0;
    bool _Mono = false;
    bool _Ended = false;
};

} // namespace Audio
