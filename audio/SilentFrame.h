#pragma once

// The frame a copied MP3 holds in place of its tag frame (or ahead of its first frame, where it
// has none): silence every player decodes alike, 1152 samples (576 for MPEG-2 and 2.5). A
// player that has no tag frame to count frames by (Lunatic Vibes: FMOD without its accurate
// time) takes the song's length as the file's size × 8 / the first frame's bit rate, so the
// silent frame has the largest bit rate not above the file's average: the song is never cut,
// and runs at most one bit-rate step long.

#include "audio/Mp3Frame.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Audio {

// The bit-rate index of the silent frame for an MP3 of format whose audio is frames frames in
// bytes bytes: the largest standard rate whose frames, as many, take no more bytes (and one
// byte over, the rounding of a constant rate's padding).
std::uint8_t SilentBitrateIndex(const Mp3Frame& format, std::uint64_t frames, std::uint64_t bytes);

// A plain frame of format's version, rate and channel mode at the bit rate: no CRC, side
// information and main data all zero, which decode to silence. It keeps the format's copyright,
// original and emphasis bits too: ffmpeg (browsers) takes a first frame whose header differs
// from the next one's in any of them for junk, and skips it.
std::string SilentFrame(const Mp3Frame& format, std::uint8_t bitrateIndex);

// Counts an MP3's audio frames and their bytes as the file streams through, from the first
// audio frame on to the first bytes that are no frame of its stream (an ID3v1 or APE tag).
class Mp3FrameTally {
public:
    Mp3FrameTally(std::uint64_t start, const Mp3Frame& first) : _Next(start), _First(first) {}
    // False once the frames have ended.
    bool Feed(std::string_view chunk);
    std::uint64_t Frames() const { return _Frames; }
    std::uint64_t Bytes() const { return _Bytes; }

private:
    std::uint64_t _Next; // where the next header starts
    Mp3Frame _First;
    std::uint64_t _Read = 0; // bytes fed
    std::string _Header;     // the next header's bytes, when a chunk ended within it
    std::uint64_t _Frames = 0;
    std::uint64_t _Bytes = 0;
    bool _Done = false;
};

} // namespace Audio
