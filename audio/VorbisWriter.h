#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Audio {

using ByteSink = std::function<void(std::string_view bytes)>;

// Ogg Vorbis through libvorbisenc, at a variable bit rate: the pages go to the sink as they are
// made, so nothing of the sound is held but the encoder's own window.
class VorbisWriter {
public:
    // quality: libvorbisenc's, from -0.1 (smallest) to 1 (best). comments: "NAME=value" each.
    VorbisWriter(long rate, int channels, float quality, const std::vector<std::string>& comments, ByteSink sink);
    ~VorbisWriter();
    VorbisWriter(const VorbisWriter&) = delete;
    VorbisWriter& operator=(const VorbisWriter&) = delete;

    // Interleaved frames.
    void Write(const float* samples, std::size_t frames);
    // The last pages; nothing may be written after.
    void Finish();

private:
    struct State;
    void _Drain();

    std::unique_ptr<State> _State;
    ByteSink _Sink;
    int _Channels;
};

} // namespace Audio
