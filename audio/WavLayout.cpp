#include "audio/WavLayout.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace Audio {

namespace {

constexpr const char* NotWav = "not a WAV file";
constexpr const char* UnreadEncoding = "a WAV encoding it does not read";
constexpr const char* BadFormat = "a WAV format chunk it cannot read";
constexpr const char* ChunkOverrun = "a WAV chunk runs past the end of the file";
constexpr const char* TooManyChunks = "too many chunks in the WAV file";
constexpr const char* NoFormat = "no format chunk in the WAV file";
constexpr const char* NoData = "no data chunk in the WAV file";

// Real files have a handful (fmt, fact, LIST, cue, data); thousands are only a stranger's.
constexpr int MaxChunks = 4096;
constexpr int MaxChannels = 256;
// RF64 writes this in a 32-bit size that its ds64 chunk holds instead.
constexpr std::uint32_t SizeInDs64 = 0xFFFFFFFF;
// WAVE_FORMAT_EXTENSIBLE's sub-format GUIDs end alike: {tag}-0000-0010-8000-00AA00389B71.
constexpr std::string_view GuidTail{"\x80\x00\x00\xAA\x00\x38\x9B\x71", 8};

// A format tag and what its bits per sample may be.
struct Coding {
    std::uint16_t Tag;
    WavEncoding Encoding;
};

constexpr std::array<Coding, 5> Codings{{
    {0x0001, WavEncoding::Signed}, // PCM integers; 8 bits unsigned
    {0x0003, WavEncoding::Float},
    {0x0006, WavEncoding::ALaw},
    {0x0007, WavEncoding::MuLaw},
    {0x0055, WavEncoding::Mpeg},
}};
constexpr std::uint16_t Extensible = 0xFFFE;

// Little- or big-endian numbers out of a chunk's bytes.
class Numbers {
public:
    explicit Numbers(bool big) : _Big(big) {}
    std::uint64_t At(const char* bytes, int size) const
    {
        std::uint64_t value = 0;
        for (int index = 0; index < size; ++index) {
            const auto byte = static_cast<unsigned char>(bytes[_Big ? index : size - 1 - index]);
            value = value << 8 | byte;
        }
        return value;
    }

private:
    bool _Big;
};

// Exactly size bytes at the offset, or false where the file ends first.
bool ReadAt(ByteSource& bytes, std::uint64_t offset, char* buffer, std::size_t size)
{
    bytes.Seek(offset);
    std::size_t read = 0;
    while (read < size) {
        const std::size_t piece = bytes.Read(buffer + read, size - read);
        if (piece == 0)
            return false;
        read += piece;
    }
    return true;
}

// The bits a format tag's samples take, as its container: 8 unsigned, 16, 24 or 32 signed; 32
// or 64 float; 8 for the companded two.
int SampleBytesOf(WavEncoding& encoding, std::uint64_t bits)
{
    switch (encoding) {
    case WavEncoding::Signed:
    case WavEncoding::Unsigned8:
        if (bits == 0 || bits > 32)
            throw AudioException(UnreadEncoding);
        if (bits <= 8)
            encoding = WavEncoding::Unsigned8;
        return static_cast<int>((bits + 7) / 8);
    case WavEncoding::Float:
        if (bits != 32 && bits != 64)
            throw AudioException(UnreadEncoding);
        return static_cast<int>(bits / 8);
    case WavEncoding::ALaw:
    case WavEncoding::MuLaw:
        if (bits != 8)
            throw AudioException(UnreadEncoding);
        return 1;
    case WavEncoding::Mpeg:
        return 1; // frames, not samples: the layout only tells the MP3 decoder to take them
    }
    throw AudioException(UnreadEncoding);
}

// The format tag, or an extensible format's sub-format.
std::uint64_t TagOf(const char* body, std::uint64_t size, const Numbers& numbers)
{
    const std::uint64_t tag = numbers.At(body, 2);
    if (tag != Extensible)
        return tag;
    // cbSize 22: valid bits, channel mask, then the 16-byte GUID from byte 24.
    if (size < 40)
        throw AudioException(BadFormat);
    const bool known = numbers.At(body + 28, 2) == 0 && numbers.At(body + 30, 2) == 0x0010 &&
                       std::string_view(body + 32, 8) == GuidTail && numbers.At(body + 24, 4) <= 0xFFFF;
    if (!known)
        throw AudioException(UnreadEncoding);
    return numbers.At(body + 24, 4);
}

// "fmt " chunk: tag(2) channels(2) rate(4) bytes per second(4) block align(2) bits(2), and for
// WAVE_FORMAT_EXTENSIBLE cbSize(2) valid bits(2) channel mask(4) sub-format GUID(16).
void ReadFormat(const char* body, std::uint64_t size, const Numbers& numbers, WavLayout& layout)
{
    if (size < 16)
        throw AudioException(BadFormat);
    const std::uint64_t tag = TagOf(body, size, numbers);
    const auto coding = std::find_if(Codings.begin(), Codings.end(), [&](const Coding& known) { return known.Tag == tag; });
    if (coding == Codings.end())
        throw AudioException(UnreadEncoding);
    const std::uint64_t channels = numbers.At(body + 2, 2);
    const std::uint64_t rate = numbers.At(body + 4, 4);
    if (channels == 0 || channels > MaxChannels || rate == 0 || rate > MaxRate)
        throw AudioException(BadFormat);
    layout.Encoding = coding->Encoding;
    layout.SampleBytes = SampleBytesOf(layout.Encoding, numbers.At(body + 14, 2));
    layout.Channels = static_cast<int>(channels);
    layout.Rate = static_cast<long>(rate);
}

// The chunks, walked forward from the first after "RIFF" size "WAVE".
class ChunkWalk {
public:
    ChunkWalk(ByteSource& bytes, bool big, bool rf64) : _Bytes(bytes), _Numbers(big), _Rf64(rf64), _Size(bytes.Size())
    {
        _Layout.BigEndian = big;
    }

    WavLayout operator()()
    {
        std::uint64_t position = 12;
        for (int chunk = 0; chunk < MaxChunks; ++chunk) {
            std::array<char, 8> header{};
            if (_Size - position < header.size() || !ReadAt(_Bytes, position, header.data(), header.size()))
                return _Finished();
            const std::uint64_t body = position + header.size();
            const std::uint64_t size = _ChunkSize(std::string_view(header.data(), 4), _Numbers.At(header.data() + 4, 4));
            if (!_Take(std::string_view(header.data(), 4), body, size))
                return _Finished();
            // Past the body and its pad byte to an even size; a pad past the end ends the walk.
            if (size + (size & 1) > _Size - body)
                return _Finished();
            position = body + size + (size & 1);
        }
        throw AudioException(TooManyChunks);
    }

private:
    std::uint64_t _ChunkSize(std::string_view id, std::uint64_t size) const
    {
        return _Rf64 && id == "data" && size == SizeInDs64 && _Ds64Data ? *_Ds64Data : size;
    }

    // False once the walk has what it needs, or can go no further.
    bool _Take(std::string_view id, std::uint64_t body, std::uint64_t size)
    {
        const std::uint64_t left = _Size - body;
        if (id == "data") {
            // Cut short (a download that stopped, a size never written back): what is there plays.
            const std::uint64_t held = std::min(size, left);
            _DataStart = body;
            _DataBytes = held;
            return !_HasFormat && held == size;
        }
        if (size > left)
            throw AudioException(ChunkOverrun);
        if (id == "fmt ") {
            std::array<char, 40> format{};
            const std::uint64_t read = std::min<std::uint64_t>(size, format.size());
            if (!ReadAt(_Bytes, body, format.data(), static_cast<std::size_t>(read)))
                throw AudioException(ChunkOverrun);
            ReadFormat(format.data(), read, _Numbers, _Layout);
            _HasFormat = true;
            return !_DataStart;
        }
        if (id == "ds64" && _Rf64) {
            // RIFF size(8) data size(8) sample count(8) table length(4)
            std::array<char, 16> sizes{};
            if (size < sizes.size() || !ReadAt(_Bytes, body, sizes.data(), sizes.size()))
                throw AudioException(BadFormat);
            _Ds64Data = _Numbers.At(sizes.data() + 8, 8);
        }
        return true;
    }

    WavLayout _Finished()
    {
        if (!_HasFormat)
            throw AudioException(NoFormat);
        if (!_DataStart)
            throw AudioException(NoData);
        _Layout.DataStart = *_DataStart;
        _Layout.Frames = _DataBytes / _Layout.FrameBytes();
        return _Layout;
    }

    ByteSource& _Bytes;
    Numbers _Numbers;
    bool _Rf64;
    std::uint64_t _Size;
    WavLayout _Layout;
    bool _HasFormat = false;
    std::optional<std::uint64_t> _DataStart;
    std::uint64_t _DataBytes = 0;
    std::optional<std::uint64_t> _Ds64Data;
};

} // namespace

WavLayout ReadWavLayout(ByteSource& bytes)
{
    // "RIFF" size(4) "WAVE", or "RIFX" (big-endian) or "RF64" (its size in ds64).
    std::array<char, 12> head{};
    if (bytes.Size() < head.size() || !ReadAt(bytes, 0, head.data(), head.size()))
        throw AudioException(NotWav);
    const std::string_view kind(head.data(), 4);
    if ((kind != "RIFF" && kind != "RIFX" && kind != "RF64") || std::string_view(head.data() + 8, 4) != "WAVE")
        throw AudioException(NotWav);
    return ChunkWalk(bytes, kind == "RIFX", kind == "RF64")();
}

} // namespace Audio
