#include "fuzz/FuzzDecode.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/LibraryOutput.h"
#include "fuzz/MemoryBytes.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TapscribeFuzz {

namespace {

// What a file may say of itself: the rates and channels a WAV reader takes, and no codec
// we read codes more than 8192 frames in one byte (a Vorbis packet of a few bits is a block
// of at most 8192 samples); a length or a count past that was told by a header, not checked.
constexpr long MaxRate = 768000;
constexpr int MaxChannels = 256;
constexpr std::uint64_t MaxFramesPerByte = 8192;
constexpr std::array<std::size_t, 4> PieceFrames{1, 100, 1024, 4096};

// A bound broken, raised out of the decoding so that it is told once the streams are back.
struct Broken {
    std::string What;
};

struct Steering {
    bool Mono = false;
    bool LengthFirst = false;
    std::size_t Piece = 1;
    unsigned SeekFifteenths = 0; // 15: past the end
};

Steering SteeringOf(std::uint8_t byte)
{
    return {(byte & 1) != 0, (byte & 2) != 0, PieceFrames[(byte >> 2) & 3], static_cast<unsigned>(byte >> 4)};
}

class Reading {
public:
    Reading(Audio::AudioDecoder& decoder, const Steering& steering, std::uint64_t bytes)
        : _Decoder(decoder), _Steering(steering), _MostFrames(MaxFramesPerByte * (bytes + 1))
    {
        _CheckFormat();
        _Samples.resize(_Steering.Piece * static_cast<std::size_t>(_Decoder.Format().Channels));
    }

    std::optional<std::uint64_t> Length()
    {
        const std::optional<std::uint64_t> length = _Decoder.Length();
        if (length && *length > _MostFrames) {
            throw Broken{"a length no file of these bytes can have: " + std::to_string(*length)};
        }
        return length;
    }

    // Every frame to the end; how many there were.
    std::uint64_t ReadAll()
    {
        std::uint64_t frames = 0;
        while (const std::size_t read = ReadPiece()) {
            frames += read;
            if (frames > _MostFrames)
                throw Broken{"more frames than these bytes can code"};
        }
        return frames;
    }

    std::size_t ReadPiece()
    {
        // Exactly the piece's samples: a Read that writes past them is a sanitizer's report.
        const std::size_t read = _Decoder.Read(_Samples.data(), _Steering.Piece);
        if (read > _Steering.Piece)
            throw Broken{"a Read that gives more frames than asked"};
        return read;
    }

private:
    void _CheckFormat() const
    {
        const Audio::AudioFormat& format = _Decoder.Format();
        if (format.Rate < 1 || format.Rate > MaxRate)
            throw Broken{"a rate no file has: " + std::to_string(format.Rate)};
        if (format.Channels < 1 || format.Channels > MaxChannels || (_Steering.Mono && format.Channels != 1))
            throw Broken{"channels other than a file has, or than were asked for: " + std::to_string(format.Channels)};
    }

    Audio::AudioDecoder& _Decoder;
    const Steering _Steering;
    const std::uint64_t _MostFrames;
    std::vector<float> _Samples;
};

void Decode(const Steering& steering, std::string_view file)
{
    MemoryBytes bytes(file);
    const std::unique_ptr<Audio::AudioDecoder> decoder = Audio::OpenDecoder(bytes, steering.Mono);
    Reading reading(*decoder, steering, file.size());
    std::optional<std::uint64_t> length;
    if (steering.LengthFirst)
        length = reading.Length();
    const std::uint64_t frames = reading.ReadAll();
    if (!steering.LengthFirst)
        length = reading.Length();
    const std::uint64_t end = length.value_or(frames);
    decoder->Seek(steering.SeekFifteenths == 15 ? end + 1000 : end / 15 * steering.SeekFifteenths);
    reading.ReadPiece();
    reading.ReadPiece();
}

} // namespace

void FuzzDecoding(std::uint8_t steering, std::string_view file)
{
    LibraryOutput output;
    try {
        Decode(SteeringOf(steering), file);
    } catch (const Audio::AudioException&) {
    } catch (const Broken& broken) {
        output.Restore();
        FuzzFinding(broken.What.c_str());
    } catch (...) {
        output.Restore(); // so that what escapes is told
        throw;
    }
    const std::string printed = output.Restore();
    if (!printed.empty()) {
        std::fprintf(stderr, "printed: %.200s\n", printed.c_str());
        FuzzFinding("a library printed on standard output or error");
    }
}

std::string WithMagic(std::string_view bytes, std::string_view magic)
{
    if (bytes.starts_with(magic))
        return std::string(bytes);
    std::string file(magic);
    file += bytes;
    return file;
}

} // namespace TapscribeFuzz
