#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Audio {

using ByteSink = std::function<void(std::string_view bytes)>;

// What a stream's audio packets hold, as a file can name them in a comment: their CRC-32 and
// the count of their bytes. A comment anyone can write; audio that matches it only our own
// encoder made.
class PacketDigest {
public:
    void Add(std::string_view packet);
    // "crc/bytes", the CRC in 8 hexadecimal digits.
    std::string Text() const;

private:
    std::uint32_t _Crc = 0;
    std::uint64_t _Bytes = 0;
};

// Ogg Vorbis through libvorbisenc, at a variable bit rate. The audio packets are held until
// Finish, whose comments may then name their digest: a short clip's packets are a few hundred
// kilobytes.
class VorbisWriter {
public:
    // Comments made from the digest of the audio packets.
    using DigestComments = std::function<std::vector<std::string>(const PacketDigest& audio)>;

    // quality: libvorbisenc's, from -0.1 (smallest) to 1 (best). comments: "NAME=value" each.
    VorbisWriter(long rate, int channels, float quality, const std::vector<std::string>& comments, ByteSink sink);
    ~VorbisWriter();
    VorbisWriter(const VorbisWriter&) = delete;
    VorbisWriter& operator=(const VorbisWriter&) = delete;

    // Interleaved frames.
    void Write(const float* samples, std::size_t frames);
    // The whole stream to the sink, its comments followed by those digested gives; nothing may
    // be written after.
    void Finish(const DigestComments& digested = {});

private:
    struct State;
    void _Drain();
    void _Emit(const std::string& packet, std::int64_t granule, bool last);

    std::unique_ptr<State> _State;
    ByteSink _Sink;
    int _Channels;
};

} // namespace Audio
