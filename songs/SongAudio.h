#pragma once

#include "audio/Mp3Start.h"
#include "songs/Mp3Copy.h"
#include "songs/SongPlan.h"
#include "songs/SongSources.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tapscribe::Songs {

// The MP3s of one song as their first frames show them, each read once. A copied MP3 holds a
// silent frame in place of its tag frame (or ahead of its first frame, where it has none), after
// which every player starts the music alike and knows the song's length; in place, the file
// stays as it is and a chart is placed for beatoraja, which reads an osu! Songs folder where it
// lies.
class SongAudio {
public:
    SongAudio(SongSource& source, const EntryIndex& index, bool copy);

    // How much later than osu! a player sounds the file a beatmap names as its audio, in ms:
    // 0 for one that is missing, not named .mp3, or not an MP3.
    double LagOf(const std::string& audioFilename);
    // How the entry is copied, when it is an MP3 that the first frames show; its frames are
    // counted only as it is copied, where its tag counts none.
    std::optional<Mp3CopyPlan> CopyPlanOf(std::size_t entry);
    // A file named .mp3 that is not one, once each.
    const std::vector<SongWarning>& Warnings() const { return _Warnings; }

private:
    const std::optional<Audio::Mp3Start>& _Probe(std::size_t entry);

    SongSource& _Source;
    const EntryIndex& _Index;
    bool _Copy;
    std::unordered_map<std::size_t, std::optional<Audio::Mp3Start>> _Starts;
    std::unordered_set<std::size_t> _Timed; // the entries a chart's timing follows
    std::vector<SongWarning> _Warnings;
};

} // namespace Tapscribe::Songs
