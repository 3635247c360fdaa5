#pragma once

#include "audio/ByteSource.h"
#include "songs/FileSystem.h"
#include "songs/SongException.h"
#include "songs/SongArchive.h"
#include "songs/SongPlan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tapscribe::Songs {

// An archive member may hold at most this much, and the members read from one archive
// together at most SongLimit: a small archive that claims more is refused before it fills
// a disk. A beatmap may hold at most MapLimit, whose text and model a job holds at once. All
// lie far above any song osu! distributes (the largest beatmaps hold a few megabytes).
constexpr std::uint64_t MemberLimit = std::uint64_t{1} << 30;
constexpr std::uint64_t SongLimit = std::uint64_t{2} << 30;
constexpr std::uint64_t MapLimit = std::uint64_t{128} << 20;

// The failure of a song past SongLimit, read or written.
SongException SongTooLarge();

// What a copy changes of its source: the Size bytes from Start replaced by Bytes (an MP3's tag
// frame by a silent frame). None by default.
struct Splice {
    std::uint64_t Start = 0;
    std::uint64_t Size = 0;
    std::string Bytes;
};

// The files of one song and their bytes, from an archive or a folder.
class SongSource {
public:
    virtual ~SongSource() = default;
    const std::vector<SongEntry>& Entries() const { return _Entries; }
    virtual void Read(std::size_t entry, const ChunkSink& sink) = 0;
    // The entry's first bytes, until sink returns false; not counted against the song's limit,
    // since a head read is never a whole file.
    void ReadHead(std::size_t entry, const std::function<bool(std::string_view)>& sink);

    // The whole entry, for a beatmap; raises SongException when it holds more than MapLimit.
    virtual std::string ReadWhole(std::size_t entry);

    // How far CopyWithin got into the entry: the caller writes what follows Passed itself,
    // unless it reached the entry's end.
    struct Copied {
        std::uint64_t Passed = 0; // bytes of the entry appended or left out
        bool Inserted = false;    // whether the splice's bytes are written
        bool Whole = false;
    };
    // Copies the entry into file with the splice made, as the file system copies within itself
    // where it can (by default nowhere): the bytes before the splice, then its own bytes by
    // Write, then those after the range it replaces. count hears each piece once it is written,
    // and may raise; no piece takes more than one byte past room, as many bytes as count takes
    // before it raises.
    virtual Copied CopyWithin(std::size_t /*entry*/, NewFile& /*file*/, const Splice& /*splice*/,
                              std::uint64_t /*room*/, const std::function<void(std::uint64_t)>& /*count*/)
    {
        return {};
    }

    // The entry's size and modification time, which its copy keeps; none where the source
    // cannot tell them, and the copy is then written on every run.
    virtual std::optional<FileSystem::Stamp> StampOf(std::size_t entry) = 0;

    // The CRC-32 of the entry's bytes, which tells a re-run whether a file written of it is
    // still its: where a date cannot (an archive written with the zip's "no date", or a file
    // changed within a second, keeping its size). None where it cannot be told.
    virtual std::optional<std::uint32_t> CrcOf(std::size_t entry) = 0;

    // The entry for a decoder, which reads it in pieces and seeks; not counted against the
    // song's limit, as nothing read so is written. One at a time, as the archive reads them.
    virtual std::unique_ptr<Audio::ByteSource> OpenBytes(std::size_t entry) = 0;

    // Whether each read of an entry inflates it anew (an archive's member), so that one read
    // should serve for all.
    virtual bool Inflates() const { return false; }

protected:
    // Reads the entry as Read does, uncounted.
    virtual void _ReadUncounted(std::size_t entry, const ChunkSink& sink) = 0;

    std::vector<SongEntry> _Entries;
};

class ArchiveSource : public SongSource {
public:
    // archiveTime: the archive file's own modification time, for a member with no date.
    explicit ArchiveSource(std::unique_ptr<SongArchive> archive, std::optional<std::int64_t> archiveTime = {});
    void Read(std::size_t entry, const ChunkSink& sink) override;
    std::optional<FileSystem::Stamp> StampOf(std::size_t entry) override;
    // The archive's own word for it, unread.
    std::optional<std::uint32_t> CrcOf(std::size_t entry) override;
    std::unique_ptr<Audio::ByteSource> OpenBytes(std::size_t entry) override;
    bool Inflates() const override { return true; }

private:
    void _ReadUncounted(std::size_t entry, const ChunkSink& sink) override;

    std::unique_ptr<SongArchive> _Archive;
    std::optional<std::int64_t> _ArchiveTime;
    std::uint64_t _Read = 0; // bytes declared by the members read so far
};

// The files under a song's folder, subfolders included, except those of subfolders that
// are songs of their own (they hold beatmaps).
class FolderSource : public SongSource {
public:
    FolderSource(FileSystem& files, std::string folder);
    // Only the named files that are there as regular files (through a link too, as the user's
    // own files), by their safe names: what one beatmap names beside it, unlisted.
    FolderSource(FileSystem& files, std::string folder, const std::vector<std::string>& names);
    void Read(std::size_t entry, const ChunkSink& sink) override;
    std::string ReadWhole(std::size_t entry) override;
    // By the file system's Append, which copies a file within the system where it can.
    Copied CopyWithin(std::size_t entry, NewFile& file, const Splice& splice, std::uint64_t room,
                      const std::function<void(std::uint64_t)>& count) override;
    std::optional<FileSystem::Stamp> StampOf(std::size_t entry) override;
    // Read once, the first time it is asked.
    std::optional<std::uint32_t> CrcOf(std::size_t entry) override;
    std::unique_ptr<Audio::ByteSource> OpenBytes(std::size_t entry) override;

private:
    void _ReadUncounted(std::size_t entry, const ChunkSink& sink) override { Read(entry, sink); }
    void _Add(const std::string& relative);

    FileSystem& _Files;
    std::string _Folder;
    std::map<std::size_t, std::optional<std::uint32_t>> _Crcs;
};

// The CRC-32 of the bytes after crc (0 for none).
std::uint32_t CrcOver(std::uint32_t crc, std::string_view bytes);

// Whether a folder's items include a beatmap, which makes the folder a song.
std::size_t CountMaps(const std::vector<FileSystem::Item>& items);

} // namespace Tapscribe::Songs
