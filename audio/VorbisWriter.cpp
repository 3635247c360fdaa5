#include "audio/VorbisWriter.h"

#include "audio/AudioException.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>

namespace Audio {

struct VorbisWriter::State {
    vorbis_info Info{};
    vorbis_comment Comment{};
    vorbis_dsp_state Dsp{};
    vorbis_block Block{};
    ogg_stream_state Stream{};
    bool Started = false;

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

    ogg_packet identification;
    ogg_packet comment;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&state.Dsp, &state.Comment, &identification, &comment, &codebooks);
    ogg_stream_packetin(&state.Stream, &identification);
    ogg_stream_packetin(&state.Stream, &comment);
    ogg_stream_packetin(&state.Stream, &codebooks);
    // The headers end a page of their own, so audio starts on a fresh page, as the format asks.
    ogg_page page;
    while (ogg_stream_flush(&state.Stream, &page) != 0)
        Emit(page, _Sink);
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

void VorbisWriter::Finish()
{
    vorbis_analysis_wrote(&_State->Dsp, 0);
    _Drain();
}

void VorbisWriter::_Drain()
{
    State& state = *_State;
    while (vorbis_analysis_blockout(&state.Dsp, &state.Block) == 1) {
        vorbis_analysis(&state.Block, nullptr);
        vorbis_bitrate_addblock(&state.Block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&state.Dsp, &packet) == 1) {
            ogg_stream_packetin(&state.Stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&state.Stream, &page) != 0) {
                Emit(page, _Sink);
                if (ogg_page_eos(&page))
                    return;
            }
        }
    }
}

} // namespace Audio
