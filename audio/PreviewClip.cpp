#include "audio/PreviewClip.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include "audio/SourceCalls.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Audio {

namespace {

// A preview is heard once in a song list, over the list's own sounds: one channel at a modest
// quality is half the encoding of two and sounds the same there.
constexpr float Quality = 0.2F;
constexpr std::string_view KeyComment = "TAPSCRIBE_PREVIEW=";
constexpr double StartShare = 0.4;

std::uint64_t FramesOf(double ms, long rate)
{
    return ms <= 0 ? 0 : static_cast<std::uint64_t>(std::llround(ms * static_cast<double>(rate) / 1000.0));
}

double MsOf(std::uint64_t frames, long rate)
{
    return static_cast<double>(frames) * 1000.0 / static_cast<double>(rate);
}

std::uint64_t StartFrame(const std::optional<std::uint64_t>& length, long rate, const PreviewRequest& request)
{
    if (request.StartMs && *request.StartMs >= 0) {
        const std::uint64_t start = FramesOf(*request.StartMs, rate);
        if (!length || start < *length)
            return start;
    }
    return length ? static_cast<std::uint64_t>(static_cast<double>(*length) * StartShare) : 0;
}

// The gain at a frame of a clip of frames: a linear fade of fade frames at each end.
class Fades {
public:
    Fades(std::uint64_t frames, std::uint64_t fade) : _Frames(frames), _Fade(std::max<std::uint64_t>(1, std::min(fade, frames / 2))) {}
    float At(std::uint64_t frame) const
    {
        const std::uint64_t fromEnd = _Frames - 1 - frame;
        const std::uint64_t edge = std::min(frame, fromEnd);
        return edge >= _Fade ? 1.0F : static_cast<float>(edge) / static_cast<float>(_Fade);
    }

private:
    std::uint64_t _Frames;
    std::uint64_t _Fade;
};

} // namespace

PreviewClip MakePreview(ByteSource& audio, const PreviewRequest& request, const ByteSink& sink)
{
    const std::unique_ptr<AudioDecoder> decoder = OpenDecoder(audio, true);
    const long rate = decoder->Format().Rate;
    // Asked once: a decoder that cannot tell it at once reads the whole file to find it.
    const std::optional<std::uint64_t> length = decoder->Length();
    const std::uint64_t start = StartFrame(length, rate, request);
    std::uint64_t frames = FramesOf(request.LengthMs, rate);
    if (length)
        frames = std::min(frames, *length > start ? *length - start : 0);
    if (start > 0)
        decoder->Seek(start);

    // The clip's sound is read before a byte is written: a track that ends before it starts
    // (a length that was only an estimate) gives no file.
    constexpr std::size_t Piece = 4096;
    std::vector<float> samples(Piece);
    std::size_t read = frames == 0 ? 0 : decoder->Read(samples.data(), static_cast<std::size_t>(std::min<std::uint64_t>(Piece, frames)));
    if (read == 0)
        throw AudioException("no sound at the preview time");

    VorbisWriter writer(rate, 1, Quality, {std::string(KeyComment) + request.Key}, sink);
    const Fades fades(frames, FramesOf(request.FadeMs, rate));
    std::uint64_t done = 0;
    while (read > 0) {
        for (std::size_t frame = 0; frame < read; ++frame)
            samples[frame] *= fades.At(done + frame);
        writer.Write(samples.data(), read);
        done += read;
        if (done >= frames)
            break;
        read = decoder->Read(samples.data(), static_cast<std::size_t>(std::min<std::uint64_t>(Piece, frames - done)));
    }
    // A track shorter than its length said: the clip ends where the sound does, still faded
    // in, its end cut.
    writer.Finish();
    return {MsOf(start, rate), MsOf(done, rate), rate};
}

std::optional<std::string> PreviewKeyOf(ByteSource& preview)
{
    // The headers alone: vorbisfile is given no seek, so it reads no further than them.
    SourceCalls calls(preview);
    const ov_callbacks callbacks{
        [](void* buffer, size_t size, size_t count, void* handle) -> size_t {
            const long long read = static_cast<SourceCalls*>(handle)->Read(buffer, size * count);
            return read <= 0 || size == 0 ? 0 : static_cast<size_t>(read) / size;
        },
        nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_test_callbacks(&calls, &file, nullptr, 0, callbacks) != 0) {
        calls.RethrowFailure();
        return std::nullopt;
    }
    std::optional<std::string> key;
    if (const vorbis_comment* comment = ov_comment(&file, -1))
        for (int index = 0; index < comment->comments; ++index) {
            const std::string_view text(comment->user_comments[index], static_cast<std::size_t>(comment->comment_lengths[index]));
            if (text.starts_with(KeyComment))
                key = std::string(text.substr(KeyComment.size()));
        }
    ov_clear(&file);
    calls.RethrowFailure();
    return key;
}

} // namespace Audio
