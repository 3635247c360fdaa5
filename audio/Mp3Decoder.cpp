#include "audio/Mp3Decoder.h"

#include "audio/AudioException.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace Audio {

namespace {

// Once per process, before the first handle; thread-safe as a static's initialisation is.
void InitialiseLibrary()
{
    static const int initialised = mpg123_init();
    (void)initialised;
}

ssize_t ReadBytes(void* handle, void* buffer, size_t size)
{
    return static_cast<ssize_t>(static_cast<SourceCalls*>(handle)->Read(buffer, size));
}

off_t SeekBytes(void* handle, off_t offset, int whence)
{
    return static_cast<off_t>(static_cast<SourceCalls*>(handle)->Seek(offset, whence));
}

// The handle's parameters, set before it exists, so that nothing it does at its start prints.
// Quiet: a damaged frame is the file's, told once as the file's failure, never printed.
// No look at the end for an ID3v1 tag: in an archive that inflates the whole member once more,
// and a tag at the end moves nothing at the start. Seekable all the same, as the source is:
// mpg123 finds a free-format stream's frame size by looking ahead and back, which it does only
// in a stream it may seek in.
mpg123_handle* NewHandle(bool mono, bool gapless = true)
{
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_pars, void (*)(mpg123_pars*)> pars(mpg123_new_pars(&error), mpg123_delete_pars);
    if (!pars)
        return nullptr;
    long flags = MPG123_QUIET | MPG123_NO_PEEK_END | MPG123_FORCE_SEEKABLE;
    if (gapless)
        flags |= MPG123_GAPLESS;
    if (mono)
        flags |= MPG123_MONO_MIX;
    mpg123_par(pars.get(), MPG123_FLAGS, flags, 0);
    mpg123_par(pars.get(), MPG123_VERBOSE, 0, 0);
    // Through junk of any length to the next frame, as players go: the search is bounded by the
    // file, and its time by SourceCalls.
    mpg123_par(pars.get(), MPG123_RESYNC_LIMIT, -1, 0);
    // As few frames decoded ahead, unweighed, as the layer allows (past an encoder's delay at
    // the start; one for Layer III, whose bit reservoir libmpg123 keeps over skipped frames).
    mpg123_par(pars.get(), MPG123_PREFRAMES, 0, 0);
    // Any rate the file has, as floats: nothing is resampled or converted twice.
    mpg123_fmt_none(pars.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t rate = 0; rate < count; ++rate)
        mpg123_fmt(pars.get(), rates[rate], mono ? MPG123_MONO : MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return mpg123_parnew(pars.get(), nullptr, &error);
}

} // namespace

Mp3Decoder::Kind Mp3Decoder::KindOf(mpg123_handle_struct* handle)
{
    mpg123_frameinfo info{};
    mpg123_info(handle, &info);
    return {info.version, info.layer, info.rate, info.mode == MPG123_M_MONO};
}

// An MPEG-1 Layer II frame in joint stereo at 32 to 96 kbit/s codes 8 sub-bands (12 at 32 kHz);
// a stereo bound (4 × its mode extension + 4) past them is no encoder's, and libmpg123 prints
// of it to stderr, quiet or not (layer2.c): such a frame is damaged, and passed over.
bool Mp3Decoder::BoundPastSubbands(mpg123_handle_struct* handle)
{
    mpg123_frameinfo info{};
    mpg123_info(handle, &info);
    if (info.layer != 2 || info.version != MPG123_1_0 || info.mode != MPG123_M_JOINT || info.bitrate <= 0 || info.bitrate > 96)
        return false;
    const int subbands = info.rate == 32000 ? 12 : 8;
    return 4 * info.mode_ext + 4 > subbands;
}

Mp3Decoder::Mp3Decoder(ByteSource& bytes, bool mono) : _Calls(bytes)
{
    InitialiseLibrary();
    _WeighStart(mono);
    _Handle.reset(NewHandle(mono));
    if (!_Handle || mpg123_replace_reader_handle(_Handle.get(), ReadBytes, SeekBytes, nullptr) != MPG123_OK)
        throw AudioException("the MP3 decoder cannot start");
    _Open();
    _Kind = KindOf(_Handle.get());
}

// Where an encoder's delay covers whole Layer III frames, gapless libmpg123 skips them but
// decodes the last one unweighed, as it opens (the bit reservoir of the first frame it gives
// reaches back into it): a damaged header there would reach a decoder of another layer. Those
// frames are weighed first, by a handle that skips nothing; the LAME tag's delay is 12 bits,
// so they are a few.
void Mp3Decoder::_WeighStart(bool mono)
{
    const std::unique_ptr<mpg123_handle_struct, Closer> plain(NewHandle(mono, false));
    if (!plain || mpg123_replace_reader_handle(plain.get(), ReadBytes, SeekBytes, nullptr) != MPG123_OK)
        throw AudioException("the MP3 decoder cannot start");
    if (_Calls.Seek(0, SEEK_SET) != 0 || mpg123_open_handle(plain.get(), &_Calls) != MPG123_OK)
        _Fail("not an MP3");
    const auto next = [&] {
        const int result = mpg123_framebyframe_next(plain.get());
        _Calls.RethrowFailure();
        return result == MPG123_OK || result == MPG123_NEW_FORMAT;
    };
    if (!next())
        return; // the gapless handle's open judges what this is
    const Kind first = KindOf(plain.get());
    long delay = 0;
    double unused = 0;
    const off_t samples = mpg123_spf(plain.get());
    if (first.Layer != 3 || samples <= 0 || mpg123_getstate(plain.get(), MPG123_ENC_DELAY, &delay, &unused) != MPG123_OK || delay <= 0)
        return;
    constexpr long DecoderDelay = 529; // libmpg123's, which its gapless start adds
    const long skipped = (delay + DecoderDelay) / static_cast<long>(samples);
    for (long frame = 1; frame < skipped && next(); ++frame)
        if (!(KindOf(plain.get()) == first) || BoundPastSubbands(plain.get()))
            _Fail("the MP3 is damaged");
}

// Decoded before a seek's target, as libmpg123's own seek decodes them.
constexpr off_t AheadFrames = 4;

// From the first byte, the first frame read and waiting to be decoded.
void Mp3Decoder::_Open()
{
    mpg123_close(_Handle.get());
    if (_Calls.Seek(0, SEEK_SET) != 0 || mpg123_open_handle(_Handle.get(), &_Calls) != MPG123_OK)
        _Fail("not an MP3");
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(_Handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        _Fail("not an MP3");
    _Calls.RethrowFailure();
    _Format.Rate = rate;
    _Format.Channels = channels;
    _Ended = false;
    _HeldFrame = true;
    _Pending.clear();
    _PendingAt = 0;
}

void Mp3Decoder::Closer::operator()(mpg123_handle_struct* handle) const
{
    mpg123_close(handle);
    mpg123_delete(handle);
}

std::optional<std::uint64_t> Mp3Decoder::Length()
{
    const auto believable = [&](off_t length) {
        return length > 0 && static_cast<std::uint64_t>(length) / MaxFramesPerByte <= static_cast<std::uint64_t>(_Calls.Size());
    };
    off_t length = mpg123_length(_Handle.get());
    // Neither a tag nor the size tells it (a stream of changing bit rates, say), or a tag tells
    // it wrong (no frames, or billions in a few bytes): the frames do. The scan leaves libmpg123
    // to seek back its own way, which decodes frames ahead unweighed: ours instead.
    if (!believable(length)) {
        const off_t at = mpg123_tell(_Handle.get());
        if (mpg123_scan(_Handle.get()) == MPG123_OK)
            length = mpg123_length(_Handle.get());
        _Calls.RethrowFailure();
        Seek(at < 0 ? 0 : static_cast<std::uint64_t>(at));
    }
    _Calls.RethrowFailure();
    // One the frames do not tell either is not known.
    if (!believable(length))
        return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

// Not by libmpg123's seek, which decodes the frames before the target unweighed: from the
// start, each frame's header read and weighed, the last few before the target decoded (Layer
// III's bit reservoir and overlap reach back into them), in an archive as in a file one pass.
void Mp3Decoder::Seek(std::uint64_t frame)
{
    _Open();
    const auto target = static_cast<off_t>(std::min<std::uint64_t>(frame, std::numeric_limits<off_t>::max() / 2));
    while (_NextFrame()) {
        const off_t start = std::max<off_t>(0, mpg123_tell(_Handle.get()));
        const off_t samples = mpg123_spf(_Handle.get());
        if (samples <= 0 || start + (AheadFrames + 1) * samples <= target)
            continue;
        _DecodeCurrent();
        // What the frame gave, which the encoder's delay or padding may have cut.
        const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(_Format.Channels);
        if (start + static_cast<off_t>(_Pending.size() / frameBytes) > target) {
            _PendingAt = static_cast<std::size_t>(std::max<off_t>(0, target - start)) * frameBytes;
            return;
        }
    }
    _Pending.clear(); // past the end: nothing
    _PendingAt = 0;
}

std::size_t Mp3Decoder::Read(float* samples, std::size_t frames)
{
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(_Format.Channels);
    auto* out = reinterpret_cast<unsigned char*>(samples);
    std::size_t filled = 0;
    const std::size_t wanted = frames * frameBytes;
    while (filled < wanted) {
        if (_PendingAt == _Pending.size() && !_DecodeFrame())
            break;
        const std::size_t piece = std::min(_Pending.size() - _PendingAt, wanted - filled);
        std::memcpy(out + filled, _Pending.data() + _PendingAt, piece);
        _PendingAt += piece;
        filled += piece;
    }
    return filled / frameBytes;
}

// The next frame read, its header parsed, not yet decoded; false at the end.
bool Mp3Decoder::_NextFrame()
{
    if (_Ended)
        return false;
    if (std::exchange(_HeldFrame, false))
        return true;
    const int next = mpg123_framebyframe_next(_Handle.get());
    _Calls.RethrowFailure();
    if (next == MPG123_DONE) {
        _Ended = true;
        return false;
    }
    if (next != MPG123_OK && next != MPG123_NEW_FORMAT)
        _Fail("the MP3 is damaged");
    return true;
}

// The frame read, into _Pending, if its header is weighed and found of the stream: one that
// disagrees with the stream's first (another MPEG version, layer, rate, or mono against stereo:
// a damaged header, or another stream glued on) is passed over, as players pass it, and never
// reaches a decoder of another layer (libmpg123's Layer II prints to stderr, quiet or not).
void Mp3Decoder::_DecodeCurrent()
{
    _Pending.clear();
    _PendingAt = 0;
    if (!(KindOf(_Handle.get()) == _Kind) || BoundPastSubbands(_Handle.get()))
        return;
    off_t number = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int decoded = mpg123_framebyframe_decode(_Handle.get(), &number, &audio, &bytes);
    _Calls.RethrowFailure();
    if (decoded != MPG123_OK)
        _Fail("the MP3 is damaged");
    _Pending.assign(audio, audio + bytes);
}

// The next frame with samples (none where the encoder's delay or padding is all it holds).
bool Mp3Decoder::_DecodeFrame()
{
    while (_NextFrame()) {
        _DecodeCurrent();
        if (!_Pending.empty())
            return true;
    }
    return false;
}

void Mp3Decoder::_Fail(const char* what)
{
    _Calls.RethrowFailure();
    throw AudioException(what);
}

} // namespace Audio
