#pragma once

// A song's preview, as a BMS player's song list plays it while a song is chosen: a clip of the
// song from the beatmap's preview time, faded in and out so that it loops without a click, as
// Ogg Vorbis in one channel.

#include "audio/ByteSource.h"
#include "audio/VorbisWriter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Audio {

struct PreviewRequest {
    // From where, in ms of the track: none, negative or past the end takes 40 % of its length,
    // as the game's song select does.
    std::optional<double> StartMs;
    double LengthMs = 15000.0;
    double FadeMs = 500.0;
    // What the clip was made of, kept in the file: PreviewKeyOf reads it back, so a clip made of
    // the same is not made again.
    std::string Key;
};

struct PreviewClip {
    double StartMs = 0.0;
    double LengthMs = 0.0;
    long Rate = 0;
};

// Decodes the audio in pieces and writes the clip's Ogg Vorbis bytes to sink, once whole (its
// comments name a digest of its audio packets). Raises AudioException when the audio cannot be
// decoded or holds no sound past the start.
PreviewClip MakePreview(ByteSource& audio, const PreviewRequest& request, const ByteSink& sink);

// The key a preview was made with; none for a file that is no preview made here: one larger
// than a clip (not read), not a single Ogg stream, or whose audio packets are not those its
// comment names. Only libogg reads the file: no decoder ever sees a stranger's file here.
std::optional<std::string> PreviewKeyOf(ByteSource& preview);

} // namespace Audio
