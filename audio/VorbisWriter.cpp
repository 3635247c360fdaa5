#include "audio/VorbisWriter.h"

#include "audio/AudioException.h"

#include <vorbis/vorbisenc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Audio {

namespace {

// An audio packet as the encoder gave it.
struct HeldPacket {
    std::string Bytes;
    std::int64_t Granule = 0;
};

std::string BytesOf(const ogg_packet& packet)
{
    return {reinterpret_cast<const char*>(packet.packet), static_cast<std::size_t>(packet.bytes)};
}

} // namespace

struct VorbisWriter::State {
    vorbis_info Info{};
    vorbis_comment Comment{};
    vorbis_dsp_state Dsp{};
    vorbis_block Block{};
    ogg_stream_state Stream{};
    bool Started = false;
    std::string Identification;
    std::string Codebooks;
    std::vector<HeldPacket> Audio;
    PacketDigest Digest;
    std::int64_t PacketNumber = 0;

    ~State()
    {
        if (Started) {
            ogg_stream_clear(&Stream);
            vorbis_block_clear(&Block);
            vorbis_dsp_clear(&Dsp);
        }
        vorbis_comment_clear(&Comment);
        vorbis_info_clear(&Info);
    }
};

void PacketDigest::Add(std::string_view packet)
{
    // In pieces: zlib counts a length in an unsigned int.
    constexpr std::size_t Piece = std::size_t{1} << 20;
    for (std::size_t at = 0; at < packet.size(); at += Piece) {
        const std::string_view piece = packet.substr(at, Piece);
        _Crc = static_cast<std::uint32_t>(
            ::crc32(_Crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
    }
    _Bytes += packet.size();
}

std::string PacketDigest::Text() const
{
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(_Crc));
    return std::string(crc) + "/" + std::to_string(_Bytes);
}

namespace {

// One stream per file, and every file the same bytes for the same sound.
constexpr int StreamSerial = 0x74617073; // "taps"

void Emit(const ogg_page& page, const ByteSink& sink)
{
    sink({reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len)});
    sink({reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len)});
}

} // namespace

VorbisWriter::VorbisWriter(long rate, int channels, float quality, const std::vector<std::string>& comments,
                           ByteSink sink)
    : _State(std::make_unique<State>()), _Sink(std::move(sink)), _Channels(channels)
{
    State& state = *_State;
    vorbis_info_init(&state.Info);
    vorbis_comment_init(&state.Comment);
    if (vorbis_encode_init_vbr(&state.Info, channels, rate, quality) != 0)
        throw AudioException("cannot encode " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz");
    for (const std::string& comment : comments)
        vorbis_comment_add(&state.Comment, comment.c_str());
    vorbis_analysis_init(&state.Dsp, &state.Info);
    vorbis_block_init(&state.Dsp, &state.Block);
    ogg_stream_init(&state.Stream, StreamSerial);
    state.Started = true;

    // The comment header is made at the end, when the audio it may name is known.
    ogg_packet identification;
    ogg_packet comment;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&state.Dsp, &state.Comment, &identification, &comment, &codebooks);
    state.Identification = BytesOf(identification);
    state.Codebooks = BytesOf(codebooks);
}

VorbisWriter::~VorbisWriter() = default;

void VorbisWriter::Write(const float* samples, std::size_t frames)
{
    State& state = *_State;
    constexpr std::size_t Piece = 4096;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t count = std::min(Piece, frames - done);
        float** buffer = vorbis_analysis_buffer(&state.Dsp, static_cast<int>(count));
        for (std::size_t frame = 0; frame < count; ++frame)
            for (int channel = 0; channel < _Channels; ++channel)
                buffer[channel][frame] = samples[(done + frame) * static_cast<std::size_t>(_Channels) + static_cast<std::size_t>(channel)];
        vorbis_analysis_wrote(&state.Dsp, static_cast<int>(count));
        _Drain();
        done += count;
    }
}

void VorbisWriter::Finish(const DigestComments& digested)
{
    State& state = *_State;
    vorbis_analysis_wrote(&state.Dsp, 0);
    _Drain();
    if (digested)
        for (const std::string& comment : digested(state.Digest))
            vorbis_comment_add(&state.Comment, comment.c_str());
    ogg_packet comment;
    if (vorbis_commentheader_out(&state.Comment, &comment) != 0)
        throw AudioException("cannot write the comments");
    const std::string comments = BytesOf(comment);
    ogg_packet_clear(&comment);
    _Emit(state.Identification, 0, false);
    _Emit(comments, 0, false);
    _Emit(state.Codebooks, 0, false);
    // The headers end a page of their own, so audio starts on a fresh page, as the format asks.
    ogg_page page;
    while (ogg_stream_flush(&state.Stream, &page) != 0)
        Emit(page, _Sink);
    for (std::size_t packet = 0; packet < state.Audio.size(); ++packet) {
        _Emit(state.Audio[packet].Bytes, state.Audio[packet].Granule, packet + 1 == state.Audio.size());
        while (ogg_stream_pageout(&state.Stream, &page) != 0)
            Emit(page, _Sink);
    }
    while (ogg_stream_flush(&state.Stream, &page) != 0)
        Emit(page, _Sink);
    std::vector<HeldPacket>().swap(state.Audio);
}

void VorbisWriter::_Emit(const std::string& bytes, std::int64_t granule, bool last)
{
    State& state = *_State;
    ogg_packet packet{};
    // libogg copies the bytes in; it never writes to them.
    packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    packet.bytes = static_cast<long>(bytes.size());
    packet.b_o_s = state.PacketNumber == 0 ? 1 : 0;
    packet.e_o_s = last ? 1 : 0;
    packet.granulepos = granule;
    packet.packetno = state.PacketNumber++;
    ogg_stream_packetin(&state.Stream, &packet);
}

void VorbisWriter::_Drain()
{
    State& state = *_State;
    while (vorbis_analysis_blockout(&state.Dsp, &state.Block) == 1) {
        vorbis_analysis(&state.Block, nullptr);
        vorbis_bitrate_addblock(&state.Block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&state.Dsp, &packet) == 1) {
            state.Audio.push_back({BytesOf(packet), packet.granulepos});
            state.Digest.Add(state.Audio.back().Bytes);
        }
    }
}

} // namespace Audio
