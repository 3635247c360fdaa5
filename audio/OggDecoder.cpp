#include "audio/OggDecoder.h"

#include "audio/AudioException.h"
#include "audio/OggPages.h"
#include "audio/VorbisHeaders.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>

namespace Audio {

struct OggDecoder::File {
    OggVorbis_File Vorbis{};
};

namespace {

size_t ReadBytes(void* buffer, size_t size, size_t count, void* handle)
{
    const long long read = static_cast<SourceCalls*>(handle)->Read(buffer, size * count);
    if (read < 0) {
        errno = EIO; // vorbisfile tells an error from the end by errno
        return 0;
    }
    return size == 0 ? 0 : static_cast<size_t>(read) / size;
}

int SeekBytes(void* handle, ogg_int64_t offset, int whence)
{
    return static_cast<SourceCalls*>(handle)->Seek(offset, whence) < 0 ? -1 : 0;
}

long TellBytes(void* handle)
{
    return static_cast<long>(static_cast<SourceCalls*>(handle)->Tell());
}

const ov_callbacks Callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};

// The first link's end, once its headers pass.
std::uint64_t CheckedLinkEnd(ByteSource& bytes)
{
    const OggLink link = ScanFirstLink(bytes);
    CheckIdentification(link.Identification);
    CheckSetup(link.Setup);
    return link.End;
}

} // namespace

OggDecoder::OggDecoder(ByteSource& bytes, bool mono)
    : _Link(bytes, CheckedLinkEnd(bytes)), _Calls(_Link), _File(std::make_unique<File>()), _Mono(mono)
{
    errno = 0;
    if (ov_open_callbacks(&_Calls, &_File->Vorbis, nullptr, 0, Callbacks) < 0) {
        _Calls.RethrowFailure();
        _File.reset(); // a failed open leaves nothing to clear
        throw AudioException("not an Ogg Vorbis file");
    }
    const vorbis_info* info = ov_info(&_File->Vorbis, -1);
    _Format.Rate = info->rate;
    _SourceChannels = info->channels;
    _Format.Channels = mono ? 1 : info->channels;
}

OggDecoder::~OggDecoder()
{
    if (_File)
        ov_clear(&_File->Vorbis);
}

std::optional<std::uint64_t> OggDecoder::Length()
{
    const ogg_int64_t length = ov_pcm_total(&_File->Vorbis, -1);
    _Calls.RethrowFailure();
    // A last granule of a stranger's may claim years in a few pages.
    if (length < 0 || static_cast<std::uint64_t>(length) / MaxFramesPerByte > _Link.Size())
        return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

void OggDecoder::Seek(std::uint64_t frame)
{
    const int result = ov_pcm_seek(&_File->Vorbis, static_cast<ogg_int64_t>(frame));
    _Calls.RethrowFailure();
    if (result != 0)
        throw AudioException("cannot seek in the Ogg Vorbis file");
    _Ended = false;
}

std::size_t OggDecoder::Read(float* samples, std::size_t frames)
{
    std::size_t filled = 0;
    while (filled < frames && !_Ended) {
        float** channels = nullptr;
        int stream = 0;
        const long read = ov_read_float(&_File->Vorbis, &channels, static_cast<int>(frames - filled), &stream);
        _Calls.RethrowFailure();
        if (read == OV_HOLE)
            continue; // a gap in the pages: the samples after it still play
        if (read < 0)
            throw AudioException("the Ogg Vorbis file is damaged");
        const vorbis_info* info = ov_info(&_File->Vorbis, stream);
        if (read == 0 || !info || info->channels != _SourceChannels || info->rate != _Format.Rate) {
            _Ended = true;
            break;
        }
        float* out = samples + filled * static_cast<std::size_t>(_Format.Channels);
        for (long frame = 0; frame < read; ++frame) {
            if (_Mono) {
                float sum = 0;
                for (int channel = 0; channel < _SourceChannels; ++channel)
                    sum += channels[channel][frame];
                *out++ = sum / static_cast<float>(_SourceChannels);
            } else {
                for (int channel = 0; channel < _SourceChannels; ++channel)
                    *out++ = channels[channel][frame];
            }
        }
        filled += static_cast<std::size_t>(read);
    }
    return filled;
}

} // namespace Audio
