#pragma once

// How a song folder copies an MP3: a silent frame in place of its tag frame (ahead of its first
// frame, where it has none), at the largest standard bit rate not above the file's average, after
// which every player starts the music alike and knows the song's length.

#include "audio/Mp3Frame.h"
#include "songs/SongSources.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Songs {

struct Mp3CopyPlan {
    std::uint64_t Start = 0;             // of the tag frame, or of the first frame
    std::uint64_t Size = 0;              // of the tag frame; 0 where there is none
    Audio::Mp3Frame Format;              // the first audio frame's
    std::optional<std::uint8_t> Bitrate; // the silent frame's, where the tag's counts tell it
    // A chart's timing follows the file, which then takes the frame whatever its rate. A file
    // none follows (a key sound) takes it only where its first frame's rate is not the frame's:
    // a frame it does not need would sound it 1152 samples later.
    bool Timed = false;

    // The splice at the silent frame's bit rate.
    Splice At(std::uint8_t bitrate) const;
    // The splices a copy made by the plan may hold, by its bytes from Start (up to the largest
    // frame): where the bit rate is known, that one; otherwise a silent frame at the rate its
    // header says, and for a file none is timed by, none.
    std::vector<Splice> Candidates(std::string_view copyHead) const;
};

// The bytes a copy's head must hold for Candidates: the largest frame's.
constexpr std::size_t Mp3CopyHead = 1441;
// An archive's MP3 at most this large is inflated once for its count and its copy, its bytes
// held meanwhile (a song's MP3 is a few megabytes); a larger one is inflated twice.
constexpr std::uint64_t KeptMp3Limit = std::uint64_t{32} << 20;

// The splice of a plan whose bit rate the frames tell, counted as the entry is read through.
// Where the source inflates its entries (an archive) and the entry holds at most limit bytes, it
// is read once, counted against the song's limit, and its bytes kept for the copy.
Splice CountedSplice(const Mp3CopyPlan& plan, SongSource& source, std::size_t entry, std::uint64_t limit,
                     std::optional<std::string>& kept);

} // namespace Tapscribe::Songs
