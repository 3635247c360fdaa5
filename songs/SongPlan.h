#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tapscribe::Songs {

// A file of a song: an archive member or a file under the song's folder.
struct SongEntry {
    std::string Name; // relative to the song, separators as the source has them
    std::uint64_t Size = 0;
};

// A warning about a song; Map names the beatmap it concerns, or is empty for the whole song.
struct SongWarning {
    std::string Map;
    std::string Text;

    bool operator==(const SongWarning&) const = default;
};

// The entries of a song as osu! on Windows would find them.
struct EntryIndex {
    std::vector<std::string> SafeNames;                        // per entry; empty when unusable
    std::unordered_map<std::string, std::size_t> ByFoldedName; // the first entry of each name
    std::vector<std::size_t> Maps;                             // the beatmaps, by name
    std::vector<SongWarning> Warnings;
};

// Refuses unsafe names, keeps the first of names that differ only in case and finds the
// beatmaps (".osu" in any case).
EntryIndex IndexEntries(const std::vector<SongEntry>& entries);

// The files one chart uses, by the names they need beside the chart; a file the chart names
// otherwise than the song does has the song's name in Sources.
struct ChartFiles {
    std::string Map;
    std::vector<std::string> Files;
    std::map<std::string, std::string> Sources;
};

struct PlannedCopy {
    std::size_t Entry = 0;
    std::string Name; // where it goes under the song's output folder: the chart's name for it

    bool operator==(const PlannedCopy&) const = default;
};

struct FilePlan {
    std::vector<PlannedCopy> Copies;
    std::vector<SongWarning> Warnings;
};

// Finds every file the charts use. copy: the files go to a new folder under the charts' names
// for them; otherwise the charts stay beside the song's files, and a file found only under
// another case is named in a warning. A file a chart names otherwise is copied under that name
// either way.
FilePlan PlanFiles(const EntryIndex& index, const std::vector<ChartFiles>& charts, bool copy);

// Every name, case folded, that the charts' files take: the song's files they play, and the
// names they need beside the charts (a copy's, a file named otherwise); a missing file none. A chart or a preview of
// one of these names would replace a file a chart plays.
std::set<std::string> NamesPlayed(const EntryIndex& index, const std::vector<ChartFiles>& charts);

// The chart's name for the beatmap's: ".osu" replaced by the format's extension.
std::string ChartName(const std::string& mapName, const std::string& extension);

} // namespace Tapscribe::Songs
