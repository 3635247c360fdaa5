#include "audio/WavDecoder.h"

#include "audio/AudioException.h"

#include <sndfile.h>

#include <cstdio>

namespace Audio {

namespace {

SourceCalls& CallsOf(void* handle)
{
    return *static_cast<SourceCalls*>(handle);
}

sf_count_t SizeOf(void* handle)
{
    return CallsOf(handle).Size();
}

sf_count_t SeekBytes(sf_count_t offset, int whence, void* handle)
{
    return CallsOf(handle).Seek(offset, whence);
}

sf_count_t ReadBytes(void* buffer, sf_count_t count, void* handle)
{
    const long long read = CallsOf(handle).Read(buffer, static_cast<std::size_t>(count));
    return read < 0 ? 0 : read;
}

sf_count_t WriteNothing(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t TellBytes(void* handle)
{
    return CallsOf(handle).Tell();
}

} // namespace

WavDecoder::WavDecoder(ByteSource& bytes, bool mono) : _Calls(bytes), _Mono(mono)
{
    SF_VIRTUAL_IO io{SizeOf, SeekBytes, ReadBytes, WriteNothing, TellBytes};
    SF_INFO info{};
    _File = sf_open_virtual(&io, SFM_READ, &info, &_Calls);
    if (!_File) {
        _Calls.RethrowFailure();
        throw AudioException("not a WAV file it can read");
    }
    _Format.Rate = info.samplerate;
    _SourceChannels = info.channels;
    _Format.Channels = mono ? 1 : info.channels;
    _Frames = info.frames < 0 ? 0 : static_cast<std::uint64_t>(info.frames);
    if (_Format.Rate <= 0 || _SourceChannels <= 0) {
        sf_close(_File);
        throw AudioException("not a WAV file it can read");
    }
}

WavDecoder::~WavDecoder()
{
    sf_close(_File);
}

std::optional<std::uint64_t> WavDecoder::Length()
{
    return _Frames;
}

void WavDecoder::Seek(std::uint64_t frame)
{
    const sf_count_t result = sf_seek(_File, static_cast<sf_count_t>(frame), SEEK_SET);
    _Calls.RethrowFailure();
    if (result < 0)
        throw AudioException("cannot seek in the WAV file");
}

std::size_t WavDecoder::Read(float* samples, std::size_t frames)
{
    if (!_Mono) {
        const sf_count_t read = sf_readf_float(_File, samples, static_cast<sf_count_t>(frames));
        _Calls.RethrowFailure();
        return read < 0 ? 0 : static_cast<std::size_t>(read);
    }
    _Mixed.resize(frames * static_cast<std::size_t>(_SourceChannels));
    const sf_count_t read = sf_readf_float(_File, _Mixed.data(), static_cast<sf_count_t>(frames));
    _Calls.RethrowFailure();
    const auto count = read < 0 ? std::size_t{0} : static_cast<std::size_t>(read);
    for (std::size_t frame = 0; frame < count; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < _SourceChannels; ++channel)
            sum += _Mixed[frame * static_cast<std::size_t>(_SourceChannels) + static_cast<std::size_t>(channel)];
        samples[frame] = sum / static_cast<float>(_SourceChannels);
    }
    return count;
}

} // namespace Audio
