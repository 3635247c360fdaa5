#pragma once

#include "audio/AudioDecoder.h"
#include "audio/ByteWindow.h"
#include "audio/SourceCalls.h"

#include <memory>

namespace Audio {

// Ogg Vorbis through libvorbisfile, the first logical stream (link) alone: its pages are walked
// and its headers weighed first (OggPages, VorbisHeaders), then libvorbisfile is given only the
// link's bytes, so a chain of a stranger's links is never searched or decoded.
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

    ByteWindow _Link;
    SourceCalls _Calls;
    std::unique_ptr<File> _File;
    int _SourceChannels = 0;
    bool _Mono = false;
    bool _Ended = false;
};

} // namespace Audio
