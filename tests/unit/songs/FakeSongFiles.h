#pragma once

#include "converter/ChartFormat.h"
#include "songs/FileSystem.h"
#include "songs/SongArchive.h"
#include "songs/SongTask.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace SongsTest {

// A song run's progress, which the tests that look only at reports do not follow.
class NoProgress : public Tapscribe::Songs::SongProgress {
public:
    void MapsFound(std::size_t) override {}
    void MapDone(bool) override {}
};

// Folders and files in memory, as the song code sees a disk. Paths are "/"-joined without a
// leading or trailing "/". Safe to call from every job of a run at once.
class FakeSongFiles : public Tapscribe::Songs::FileSystem {
public:
    // The modification time of a file written without one.
    static constexpr std::int64_t FakeNow = 2'000'000'000;

    // The file, and every folder above it.
    void AddFile(const std::string& path, std::string bytes, std::int64_t modified = 0);
    void AddFolder(const std::string& path);
    // Neither file nor folder, as a symbolic link is listed.
    void AddOther(const std::string& path);

    // From now on listing or reading the path raises "cannot read <path>".
    void FailReading(const std::string& path);
    // From now on creating the file or folder raises "cannot create <path>".
    void FailCreating(const std::string& path);
    // From now on the files written may hold this many bytes more in all: a write past them
    // raises "disk full writing <path>", as a full disk does.
    void FillAfter(std::uint64_t bytes);
    // Called with the path before each file is read, outside the fake's lock: lets a test hold
    // one job back while the others go on.
    std::function<void(const std::string& path)> BeforeRead;

    // The files committed so far, in the order of their commits, and those removed since.
    std::vector<std::string> Committed() const;
    std::vector<std::string> Removed() const
    {
        const std::lock_guard lock(_Mutex);
        return _Removed;
    }
    std::optional<std::string> Bytes(const std::string& path) const;
    std::optional<std::int64_t> Modified(const std::string& path) const;
    // Whether the file was created as text (a chart) rather than as bytes to copy.
    bool CreatedAsText(const std::string& path) const;

    std::vector<Item> List(const std::string& folder) override;
    void Read(const std::string& file, const Tapscribe::Songs::ChunkSink& sink) override;
    std::optional<std::string> ReadWhole(const std::string& file, std::uint64_t limit) override;
    std::unique_ptr<std::istream> OpenSeekable(const std::string& file) override;
    void CreateFolders(const std::string& folder) override;
    std::unique_ptr<Tapscribe::Songs::NewFile> Create(const std::string& file, bool text,
                                                      std::optional<std::int64_t> modified) override;
    std::optional<Stamp> StampOf(const std::string& file) override;
    bool Holds(const std::string& file, std::string_view bytes, bool text) override;
    bool Exists(const std::string& path) override;
    Kind KindOf(const std::string& path) override;
    void Remove(const std::string& file) override;

private:
    struct Node {
        Kind Type = Kind::File;
        std::string Bytes;
        bool Text = false;
        std::int64_t Modified = 0;
    };
    class NewFakeFile;

    void _Add(const std::string& path, Kind type, std::string bytes = {});
    std::string _FileBytes(const std::string& file);
    void _Commit(const std::string& file, std::string bytes, bool text, std::int64_t modified);
    void _Spend(const std::string& file, std::uint64_t bytes);

    mutable std::mutex _Mutex;
    std::map<std::string, Node> _Nodes;
    std::set<std::string> _FailingReads;
    std::set<std::string> _FailingCreates;
    std::optional<std::uint64_t> _SpaceLeft;
    std::vector<std::string> _Committed;
    std::vector<std::string> _Removed;
};

// An archive whose members declare the given sizes whatever they hold (their names, as
// bytes): reads record the limit they were given.
class FakeArchive : public Tapscribe::Songs::SongArchive {
public:
    explicit FakeArchive(std::vector<Member> members) : _Members(std::move(members)) {}

    const std::vector<Member>& Members() const override { return _Members; }
    void Read(std::size_t member, std::uint64_t limit, const Tapscribe::Songs::ChunkSink& sink) override
    {
        Limits[member] = limit;
        sink(_Members.at(member).Name);
    }
    std::unique_ptr<Tapscribe::Songs::MemberBytes> Open(std::size_t member, std::uint64_t limit) override
    {
        struct Bytes : Tapscribe::Songs::MemberBytes {
            std::string Left;
            std::size_t Read(char* buffer, std::size_t size) override
            {
                const std::size_t count = Left.copy(buffer, size);
                Left.erase(0, count);
                return count;
            }
        };
        Limits[member] = limit;
        auto bytes = std::make_unique<Bytes>();
        bytes->Left = _Members.at(member).Name;
        return bytes;
    }

    std::map<std::size_t, std::uint64_t> Limits; // per member read

private:
    std::vector<Member> _Members;
};

// The environment of a run over the files without options: a chart's settings are those the
// program makes for its key count. Every test builds its environment here.
Tapscribe::Songs::SongEnvironment EnvironmentOver(FakeSongFiles& files, Tapscribe::ChartFormat format);

// A small beatmap of the mode (3: mania) and key count that plays audio.mp3 and the key sound
// sb\hit.wav and shows bg.jpg. Its title is the charts' too, where a test tells them apart.
std::string Beatmap(int mode = 3, int keys = 7, const std::string& title = "Song");

// The files that Beatmap's charts play, by name under the song: the names differ in case from
// the beatmap's, as osu! finds files in any case. Copied, they take the beatmap's names.
const std::map<std::string, std::string>& SongMedia();

// The silent frame a copy of an MP3 of AudioTest::MakeMp3's default frames holds: MPEG-1,
// 44.1 kHz, joint stereo, at 56 kb/s, since those frames of 208 bytes average 63.7 kb/s.
std::string SilentFrame56();
// An MP3 of such frames as copied: the silent frame in place of the replaced bytes from start
// (a tag frame; none where the file has none).
std::string CopiedMp3(const std::string& mp3, std::size_t start, std::size_t replaced);
// The song's audio, SongMedia's untagged Audio.MP3, as copied.
std::string CopiedAudio();

} // namespace SongsTest


namespace Tapscribe::Songs {

// Readable failures in the tests' messages.
inline void PrintTo(const SongTask& task, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(task.Type) << ", " << task.Path << " -> " << task.Output
         << (task.Copy ? ", copied" : ", in place") << ", maps " << task.Maps << ", \"" << task.Problem << "\"}";
}

inline void PrintTo(const SongFailure& failure, std::ostream* out)
{
    *out << "{\"" << failure.Map << "\": \"" << failure.Message << "\"}";
}

inline void PrintTo(const SongWarning& warning, std::ostream* out)
{
    *out << "{\"" << warning.Map << "\": \"" << warning.Text << "\"}";
}

} // namespace Tapscribe::Songs
