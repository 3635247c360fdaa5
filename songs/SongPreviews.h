#pragma once

#include "audio/ByteSource.h"
#include "songs/SongPlan.h"
#include "songs/SongSources.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tapscribe::Songs {

// A preview clip to make, of an audio file of the song.
struct PlannedPreview {
    std::size_t Entry = 0;
    std::string Name;              // under the song's output folder
    std::int32_t PreviewTime = -1; // ms, as the first beatmap to play the file gives it
};

// The previews of one song: one for each audio file its beatmaps play, named as the charts
// are made. The names start with "preview", where BMS players look for one: "preview.ogg", then
// "preview2.ogg" and so on, passing any the song holds of its own (a preview made here before
// is the song's to make again).
class SongPreviews {
public:
    SongPreviews(SongSource& source, const EntryIndex& index, bool enabled);

    // The clip a chart of a beatmap playing the file names; empty when there is none (previews
    // are off, or the song has no such file).
    std::string NameFor(const std::string& audioFilename, std::int32_t previewTime);
    // Every preview named so far, in the order first named.
    const std::vector<PlannedPreview>& Planned() const { return _Planned; }

private:
    bool _Free(const std::string& name);

    SongSource& _Source;
    const EntryIndex& _Index;
    bool _Enabled;
    std::unordered_map<std::size_t, std::size_t> _ByEntry; // into _Planned
    std::vector<PlannedPreview> _Planned;
    std::size_t _Tried = 0; // names tried so far
};

// The key of the preview of a planned clip, made of the audio's name and CRC, so that a clip is
// never taken for another file's (two files of one size and date, or a file changed within a
// second); none where the audio's CRC cannot be told.
std::optional<std::string> PreviewKeyOf(SongSource& source, const EntryIndex& index, const PlannedPreview& planned);

// The name of a song's preview by number, from 1: "preview.ogg", "preview2.ogg", ...
std::string PreviewName(std::size_t number);

// The key of the preview whose bytes open gives; none for any other file, or one that cannot
// be read.
std::optional<std::string> PreviewKeyIn(const std::function<std::unique_ptr<Audio::ByteSource>()>& open);

// What a preview made of an audio file at a time is made of, as the preview keeps it: a file
// whose key is this is left as it is. The audio by its own name and bytes (their CRC-32 and
// count), never by a date: two files of one size and date, or a file changed within a second,
// are told apart.
std::string PreviewKey(const std::string& audioName, std::uint32_t crc, std::uint64_t size, std::int32_t previewTime);

} // namespace Tapscribe::Songs
