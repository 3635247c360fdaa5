#include "audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Audio {

namespace {

// The sample's bytes as one unsigned number, in the file's byte order.
std::uint64_t Unsigned(const unsigned char* bytes, int size, bool big)
{
    std::uint64_t value = 0;
    for (int index = 0; index < size; ++index)
        value = value << 8 | bytes[big ? index : size - 1 - index];
    return value;
}

// G.711, as its tables give it: sign, a 3-bit segment, a 4-bit step.
int FromALaw(unsigned char code)
{
    code ^= 0x55;
    int value = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    value += segment == 0 ? 8 : 0x108;
    if (segment > 1)
        value <<= segment - 1;
    return (code & 0x80) ? value : -value;
}

int FromMuLaw(unsigned char code)
{
    code = static_cast<unsigned char>(~code);
    const int value = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return (code & 0x80) ? 0x84 - value : value - 0x84;
}

// A float sample's bits as the number they are (copied: emscripten's C++ library has no
// bit_cast). A file may hold anything there, NaN, infinities and 1e300 included: kept within
// the range samples have, which a cast to float of a larger double would not even be.
template <typename Real, typename Bits>
float FloatOf(std::uint64_t value)
{
    const auto bits = static_cast<Bits>(value);
    Real real = 0;
    static_assert(sizeof(real) == sizeof(bits));
    std::memcpy(&real, &bits, sizeof(real));
    return std::isnan(real) ? 0.0F : static_cast<float>(std::clamp<Real>(real, -1, 1));
}

float SampleOf(const unsigned char* bytes, const WavLayout& layout)
{
    constexpr float FromInt32 = 1.0F / 2147483648.0F;
    constexpr float FromInt16 = 1.0F / 32768.0F;
    const std::uint64_t value = Unsigned(bytes, layout.SampleBytes, layout.BigEndian);
    switch (layout.Encoding) {
    case WavEncoding::Unsigned8:
        return static_cast<float>(static_cast<int>(value) - 128) * (1.0F / 128.0F);
    case WavEncoding::Signed:
        // Left-justified into 32 bits: 16-bit x gives x / 32768, 24- and 32-bit x / 2^31 of it.
        return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value << (32 - 8 * layout.SampleBytes)))) * FromInt32;
    case WavEncoding::Float:
        return layout.SampleBytes == 4 ? FloatOf<float, std::uint32_t>(value) : FloatOf<double, std::uint64_t>(value);
    case WavEncoding::ALaw:
        return static_cast<float>(FromALaw(bytes[0])) * FromInt16;
    case WavEncoding::MuLaw:
        return static_cast<float>(FromMuLaw(bytes[0])) * FromInt16;
    case WavEncoding::Mpeg:
        break;
    }
    return 0;
}

} // namespace

WavDecoder::WavDecoder(ByteSource& bytes, const WavLayout& layout, bool mono) : _Bytes(bytes), _Layout(layout), _Mono(mono)
{
    _Format.Rate = _Layout.Rate;
    _Format.Channels = mono ? 1 : _Layout.Channels;
    _Bytes.Seek(_Layout.DataStart);
}

std::optional<std::uint64_t> WavDecoder::Length()
{
    return _Layout.Frames;
}

void WavDecoder::Seek(std::uint64_t frame)
{
    _Frame = std::min(frame, _Layout.Frames);
    _Bytes.Seek(_Layout.DataStart + _Frame * _Layout.FrameBytes());
}

// Up to frames frames of the file's bytes into _Raw; fewer where the file ends.
std::size_t WavDecoder::_ReadFrames(std::size_t frames)
{
    const std::size_t frameBytes = static_cast<std::size_t>(_Layout.FrameBytes());
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(frames, _Layout.Frames - _Frame)) * frameBytes;
    _Raw.resize(wanted);
    std::size_t read = 0;
    while (read < wanted) {
        const std::size_t piece = _Bytes.Read(_Raw.data() + read, wanted - read);
        if (piece == 0)
            break;
        read += piece;
    }
    _Frame += read / frameBytes;
    return read / frameBytes;
}

std::size_t WavDecoder::Read(float* samples, std::size_t frames)
{
    const std::size_t count = _ReadFrames(frames);
    const auto channels = static_cast<std::size_t>(_Layout.Channels);
    float* out = samples;
    if (_Mono) {
        _Unmixed.resize(count * channels);
        out = _Unmixed.data();
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(_Raw.data());
    for (std::size_t sample = 0; sample < count * channels; ++sample)
        out[sample] = SampleOf(raw + sample * static_cast<std::size_t>(_Layout.SampleBytes), _Layout);
    if (_Mono)
        for (std::size_t frame = 0; frame < count; ++frame) {
            float sum = 0;
            for (std::size_t channel = 0; channel < channels; ++channel)
                sum += _Unmixed[frame * channels + channel];
            samples[frame] = sum / static_cast<float>(channels);
        }
    return count;
}

} // namespace Audio
