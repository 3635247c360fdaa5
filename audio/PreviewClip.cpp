#include "audio/PreviewClip.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Audio {

namespace {

// A preview is heard once in a song list, over the list's own sounds: one channel at a modest
// quality is half the encoding of two and sounds the same there.
constexpr float Quality = 0.2F;
constexpr std::string_view KeyComment = "TAPSCRIBE_PREVIEW=";
// The digest of the clip's audio packets: what tells our clip from a file anyone tagged so.
constexpr std::string_view AudioComment = "TAPSCRIBE_AUDIO=";
// Far above a clip of ours (15 s of one channel: a few hundred kilobytes); a larger file is
// none of ours, and is not read.
constexpr std::uint64_t LargestClip = std::uint64_t{1} << 20;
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

// A little-endian 32-bit count at the place, moved past; none past the end.
std::optional<std::uint32_t> Count32(std::string_view bytes, std::size_t& at)
{
    if (bytes.size() - at < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (int byte = 3; byte >= 0; --byte)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(byte)]);
    at += 4;
    return value;
}

// The comments of a Vorbis comment header ("\x03vorbis", the vendor, then each comment after
// its length); none when a length runs past the packet.
std::optional<std::vector<std::string_view>> CommentsOf(std::string_view packet)
{
    constexpr std::string_view Start("\x03vorbis", 7);
    if (!packet.starts_with(Start))
        return std::nullopt;
    std::size_t at = Start.size();
    const std::optional<std::uint32_t> vendor = Count32(packet, at);
    if (!vendor || packet.size() - at < *vendor)
        return std::nullopt;
    at += *vendor;
    const std::optional<std::uint32_t> count = Count32(packet, at);
    if (!count)
        return std::nullopt;
    std::vector<std::string_view> comments;
    for (std::uint32_t comment = 0; comment < *count; ++comment) {
        const std::optional<std::uint32_t> length = Count32(packet, at);
        if (!length || packet.size() - at < *length)
            return std::nullopt;
        comments.push_back(packet.substr(at, *length));
        at += *length;
    }
    return comments;
}

// The packets of a file that may be a clip of ours, through libogg alone: a stranger's file is
// never given to a decoder to be recognised, so no codebook of its own costs a byte. One
// logical stream, of the three Vorbis headers and audio packets whose digest the comment names.
class ClipPackets {
public:
    ClipPackets() { ogg_sync_init(&_Sync); }
    ~ClipPackets()
    {
        ogg_sync_clear(&_Sync);
        if (_Streaming)
            ogg_stream_clear(&_Stream);
    }
    ClipPackets(const ClipPackets&) = delete;
    ClipPackets& operator=(const ClipPackets&) = delete;

    // The whole file; false when it is no single Ogg stream of whole pages.
    bool Feed(std::string_view bytes)
    {
        char* buffer = ogg_sync_buffer(&_Sync, static_cast<long>(bytes.size()));
        if (!buffer)
            return false;
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&_Sync, static_cast<long>(bytes.size()));
        ogg_page page;
        for (int got; (got = ogg_sync_pageout(&_Sync, &page)) != 0;) {
            if (got < 0 || !_Page(page))
                return false; // bytes between pages: none of ours
        }
        return _Streaming && _Sync.fill == _Sync.returned;
    }

    // The key, when the audio is what the comment says.
    std::optional<std::string> Key() const
    {
        if (_Packets < 3 || !_Key || _Digest != _Audio.Text())
            return std::nullopt;
        return _Key;
    }

private:
    bool _Page(ogg_page& page)
    {
        if (!_Streaming) {
            if (!ogg_page_bos(&page) || ogg_stream_init(&_Stream, ogg_page_serialno(&page)) != 0)
                return false;
            _Streaming = true;
        }
        if (ogg_page_serialno(&page) != _Stream.serialno || ogg_stream_pagein(&_Stream, &page) != 0)
            return false;
        ogg_packet packet;
        for (int got; (got = ogg_stream_packetout(&_Stream, &packet)) != 0;) {
            if (got < 0 || !_Packet({reinterpret_cast<const char*>(packet.packet), static_cast<std::size_t>(packet.bytes)}))
                return false;
        }
        return true;
    }

    bool _Packet(std::string_view packet)
    {
        const std::size_t number = _Packets++;
        if (number == 0)
            return packet.starts_with(std::string_view("\x01vorbis", 7));
        if (number == 2)
            return packet.starts_with(std::string_view("\x05vorbis", 7));
        if (number > 2) {
            _Audio.Add(packet);
            return true;
        }
        const std::optional<std::vector<std::string_view>> comments = CommentsOf(packet);
        if (!comments)
            return false;
        for (const std::string_view comment : *comments) {
            if (comment.starts_with(KeyComment))
                _Key = std::string(comment.substr(KeyComment.size()));
            else if (comment.starts_with(AudioComment))
                _Digest = std::string(comment.substr(AudioComment.size()));
        }
        return true;
    }

    ogg_sync_state _Sync{};
    ogg_stream_state _Stream{};
    bool _Streaming = false;
    std::size_t _Packets = 0;
    std::optional<std::string> _Key;
    std::string _Digest;
    PacketDigest _Audio;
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
    writer.Finish([](const PacketDigest& audio) { return std::vector<std::string>{std::string(AudioComment) + audio.Text()}; });
    return {MsOf(start, rate), MsOf(done, rate), rate};
}

std::optional<std::string> PreviewKeyOf(ByteSource& preview)
{
    if (preview.Size() > LargestClip)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(preview.Size()), '\0');
    bytes.resize(ReadUpTo(preview, bytes.data(), bytes.size()));
    ClipPackets packets;
    if (!packets.Feed(bytes))
        return std::nullopt;
    return packets.Key();
}

} // namespace Audio
