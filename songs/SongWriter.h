#pragma once

#include "songs/FileSystem.h"
#include "songs/Mp3Copy.h"
#include "songs/SongSources.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Songs {

// Writes a song's files under its folder, at most SongLimit bytes in all. Unless the song is
// kept (a chart of it is there), the files it created are removed when it goes: a song that
// fails leaves nothing new behind (a file it replaced stays replaced, as the complete file it
// is).
class SongWriter {
public:
    SongWriter(FileSystem& files, const std::string& folder) : _Files(files), _Folder(folder) {}
    SongWriter(const SongWriter&) = delete;
    SongWriter& operator=(const SongWriter&) = delete;
    ~SongWriter();

    // Whether the file is there already just as it would be written: a re-run leaves it.
    bool Holds(const std::string& name, std::string_view text);
    // The key of a preview of ours that is there; none for anything else.
    std::optional<std::string> PreviewKeyOf(const std::string& name);
    bool Stamped(const std::string& name, const FileSystem::Stamp& stamp);
    void Read(const std::string& name, const ChunkSink& sink);
    // Up to size of the file's bytes from at; none where it cannot be read (it is not there).
    std::string Head(const std::string& name, std::uint64_t at, std::size_t size);
    // Whether the file was not there before this song wrote it, and goes unless the song is kept.
    bool Creates(const std::string& name) const;

    // A file that was not there before is the song's to remove once committed.
    std::unique_ptr<NewFile> Create(const std::string& name, bool text, std::optional<std::int64_t> modified = {});

    // Before bytes are written; raises SongException past the song's limit.
    void Count(std::size_t bytes);
    // How many bytes may still be counted.
    std::uint64_t Room() const { return SongLimit - _Written; }

    void Keep() { _Kept = true; }

private:
    FileSystem& _Files;
    const std::string& _Folder;
    std::set<std::string> _Made;
    std::vector<std::string> _Created;
    std::uint64_t _Written = 0;
    bool _Kept = false;
};

// Passes a stream's bytes with a splice made, chunk by chunk, from where a copy within the file
// system stopped.
class SplicedStream {
public:
    SplicedStream(const Splice& splice, const SongSource::Copied& done)
        : _Splice(splice), _From(done.Passed), _Inserted(done.Inserted)
    {
    }

    // What to write of the next chunk, in order: its bytes before the splice, the splice's own
    // bytes (once, with the chunk that reaches its start), its bytes after the range replaced.
    std::array<std::string_view, 3> Next(std::string_view chunk);

private:
    const Splice& _Splice;
    std::uint64_t _From;
    bool _Inserted;
    std::uint64_t _Read = 0;
};

// Whether the copy name, made of the source's entry with the splice, holds the entry's bytes:
// the splice's own bytes where they go, and the CRC of the rest with the range replaced put back
// (zlib combines the CRCs of parts) against the entry's. False where either cannot be told.
bool CopyHolds(SongSource& source, std::size_t entry, SongWriter& writer, const std::string& name,
               const Splice& splice);

// Whether the copy name of the source's entry, whose stamp is stamp, is there just as it would
// be written: by its stamp (the size with any splice made) and its bytes, for each splice an
// MP3's plan may have made.
bool CopyIsCurrent(SongSource& source, std::size_t entry, SongWriter& writer, const std::string& name,
                   const FileSystem::Stamp& stamp, const std::optional<Mp3CopyPlan>& plan);

} // namespace Tapscribe::Songs
