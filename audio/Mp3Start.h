#pragma once

// How an MP3 begins, which decides where each player starts its music. osu! drops a first
// frame tagged "Xing" or "Info" and, when the tag carries an encoder's LAME extension, also
// the encoder's delay and the decoder's 529 samples, so the music starts at its first source
// sample. BMS players decode every frame, the tag frame too, and drop nothing. Without the tag
// frame, every decoder starts the music delay + 529 samples late. Only the first frames are
// read to tell.

#include "audio/Mp3Frame.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace Audio {

struct Mp3Start {
    std::uint64_t TagFrameStart = 0; // byte offset of the tag frame, past any ID3v2 tags
    std::uint64_t TagFrameSize = 0;  // 0 when the first frame is audio
    std::uint32_t SampleRate = 0;
    std::uint32_t FrameSamples = 0;
    std::uint32_t GaplessSamples = 0; // what osu! drops past the tag frame: LAME's delay + 529
    Mp3Frame First;                   // the header of the first audio frame, past any tag frame
    // The audio frames and their bytes, the tag frame's included, as the tag counts them (LAME
    // writes both); 0 when it counts none.
    std::uint64_t TagFrames = 0;
    std::uint64_t TagBytes = 0;

    // How much later than osu! a player that decodes every frame sounds the music, in ms:
    // for the file as it is, and as copied, with a silent frame in place of the tag frame (or
    // ahead of the first frame), where the first audio frame says its bit rate (free format does
    // not: such a file is copied as it is).
    double LagAsIs() const;
    double LagAsCopied() const;
    bool TakesSilentFrame() const { return First.Length() > 0; }
};

// Reads an MP3's first bytes, chunk by chunk, until it can tell how the file begins.
class Mp3Probe {
public:
    // False once the probe has read enough.
    bool Feed(std::string_view chunk);
    // What the bytes fed so far show; nothing when they are not an MP3 (another format, junk,
    // or a file that ends within its first frame).
    std::optional<Mp3Start> Result() const;

private:
    enum class Stage { Tags, Frame, Done };
    void _Advance();
    bool _ReadTags();
    void _ReadFrame();

    Stage _Stage = Stage::Tags;
    std::string _Buffer;        // unread bytes from _Offset on
    std::uint64_t _Offset = 0;  // of the first byte in _Buffer
    std::uint64_t _Skip = 0;    // bytes of an ID3v2 tag still to pass
    std::uint64_t _Padding = 0; // zero bytes passed
    std::optional<Mp3Start> _Result;
};

// Feeds the stream's first bytes to a probe: the start of the MP3 it holds, if it is one.
std::optional<Mp3Start> ProbeMp3(std::istream& stream);

// True for a name that says MP3 (".mp3" in any case).
bool IsMp3Name(std::string_view name);

} // namespace Audio
