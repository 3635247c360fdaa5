#pragma once

#include "audio/AudioDecoder.h"
#include "audio/SourceCalls.h"

#include <memory>
#include <vector>

struct mpg123_handle_struct;

namespace Audio {

// MP3 through libmpg123, gapless: an encoder's delay and padding, where a LAME tag tells them,
// are left out as osu! leaves them out, so a time in the track is a time in the game.
class Mp3Decoder : public AudioDecoder {
public:
    Mp3Decoder(ByteSource& bytes, bool mono);
    ~Mp3Decoder() override = default;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    std::optional<std::uint64_t> Length() override;
    void Seek(std::uint64_t frame) override;
    std::size_t Read(float* samples, std::size_t frames) override;

private:
    // What a frame header says that decides how its frame decodes.
    struct Kind {
        int Version = 0;
        int Layer = 0;
        long Rate = 0;
        bool Mono = false;
        bool operator==(const Kind&) const = default;
    };
    static Kind KindOf(mpg123_handle_struct* handle);
    static bool BoundPastSubbands(mpg123_handle_struct* handle);

    void _WeighStart(bool mono);
    void _Open();
    bool _NextFrame();
    void _DecodeCurrent();
    bool _DecodeFrame();
    [[noreturn]] void _Fail(const char* what);

    // Closed and deleted however the decoder goes, a constructor that fails included.
    struct Closer {
        void operator()(mpg123_handle_struct* handle) const;
    };

    SourceCalls _Calls;
    std::unique_ptr<mpg123_handle_struct, Closer> _Handle;
    bool _Ended = false;
    Kind _Kind;                          // the first frame's
    std::vector<unsigned char> _Pending; // a decoded frame's samples, from _PendingAt on
    std::size_t _PendingAt = 0;
    bool _HeldFrame = false; // a frame read, by opening, that _NextFrame has not yet given
};

} // namespace Audio
