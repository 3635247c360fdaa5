#include "platform/SongFiles.h"

#include "platform/Platform.h"
#include "songs/SongException.h"
#include "songs/SongSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using Tapscribe::SongFiles;
using Tapscribe::Songs::FolderSource;
using Tapscribe::Songs::NewFile;
using Tapscribe::Songs::SongException;

namespace {

class SongFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        _Folder = fs::temp_directory_path() /
                  ("tapscribe-song-files-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_Folder);
        fs::create_directories(_Folder / "in" / "song");
        fs::create_directories(_Folder / "out");
    }
    void TearDown() override { fs::remove_all(_Folder); }

    std::string Path(const std::string& relative) const { return (_Folder / relative).string(); }
    void Put(const std::string& relative, const std::string& bytes) const
    {
        std::ofstream(_Folder / relative, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::optional<std::string> Bytes(const std::string& relative) const
    {
        std::ifstream input(_Folder / relative, std::ios::binary);
        if (!input)
            return std::nullopt;
        std::ostringstream bytes;
        bytes << input.rdbuf();
        return bytes.str();
    }

    fs::path _Folder;
};

#ifdef __linux__
// Bytes that differ from one offset to the next, so that a piece out of place shows.
std::string Pattern(std::size_t size, char salt = 0)
{
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; ++at)
        bytes[at] = static_cast<char>((at * 7 + at / 251 + static_cast<std::size_t>(salt)) & 0xff);
    return bytes;
}
#endif

// A file whose system copies at most Piece bytes a call, and which hears each call after it.
class PieceFile : public NewFile {
public:
    PieceFile(std::unique_ptr<NewFile> file, std::uint64_t piece, std::function<void()> afterAppend)
        : _File(std::move(file)), _Piece(piece), _AfterAppend(std::move(afterAppend))
    {
    }
    void Write(std::string_view chunk) override { _File->Write(chunk); }
    std::optional<std::uint64_t> Append(const std::string& source, std::uint64_t at, std::uint64_t size) override
    {
        const std::optional<std::uint64_t> appended = _File->Append(source, at, std::min(size, _Piece));
        _AfterAppend();
        return appended;
    }
    void Commit() override { _File->Commit(); }

private:
    std::unique_ptr<NewFile> _File;
    std::uint64_t _Piece;
    std::function<void()> _AfterAppend;
};

#ifdef __linux__

// The kernel copies the bytes around the range replaced (an MP3's tag frame), and the bytes put
// in its place are written between, wherever the range lies against the file's end; an empty
// file is left to the song code, which reads it.
TEST_F(SongFilesTest, TheKernelCopiesAFileAroundItsSplice)
{
    const struct {
        const char* Name;
        std::size_t Size;
        Tapscribe::Songs::Splice Splice;
        bool Whole;
    } cases[] = {
        {"no range", 300000, {0, 0, ""}, true},
        {"a range within", 300000, {11, 417, "silent frame"}, true},
        {"a range left out", 300000, {11, 417, ""}, true},
        {"bytes put in at the start", 300000, {0, 0, "silent frame"}, true},
        {"a range at the start", 300000, {0, 417, "silent frame"}, true},
        {"a range to the end", 300000, {299000, 1000, "silent frame"}, true},
        {"a range past the end", 300000, {299000, 5000, "silent frame"}, true},
        {"a file that ends before the range", 50, {100, 100, "silent frame"}, true},
        {"an empty file", 0, {0, 0, ""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string source = Pattern(c.Size);
        Put("in/song/audio.mp3", source);
        SongFiles files;
        FolderSource folder(files, Path("in/song"));
        std::uint64_t counted = 0;

        const std::unique_ptr<NewFile> file = files.Create(Path("out/audio.mp3"), false, std::nullopt);
        const auto copied = folder.CopyWithin(0, *file, c.Splice, Tapscribe::Songs::SongLimit,
                                              [&](std::uint64_t bytes) { counted += bytes; });
        file->Commit();

        std::string expected = source;
        if (c.Splice.Start < expected.size())
            expected.replace(static_cast<std::size_t>(c.Splice.Start), static_cast<std::size_t>(c.Splice.Size),
                             c.Splice.Bytes);
        EXPECT_EQ(copied.Whole, c.Whole);
        EXPECT_EQ(Bytes("out/audio.mp3"), c.Whole ? expected : "");
        EXPECT_EQ(counted, c.Whole ? expected.size() : 0);
    }
}

// The copy goes to the file's end as it is found piece by piece, not to the size it had when it
// was listed: grown, the new bytes are copied; shrunk, the copy ends where the file does.
TEST_F(SongFilesTest, ACopyTakesTheFileAsItChangesDuringTheCopy)
{
    const std::string old = Pattern(3000);
    const struct {
        const char* Name;
        std::string After; // the file once the first piece is copied
        std::string Copy;
    } cases[] = {
        {"grown", old + Pattern(2000, 1), old + Pattern(2000, 1)},
        {"shrunk below the first piece", old.substr(0, 600), old.substr(0, 1000)},
        {"shrunk within the second piece", old.substr(0, 1500), old.substr(0, 1500)},
        {"rewritten", Pattern(2500, 2), old.substr(0, 1000) + Pattern(2500, 2).substr(1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Put("in/song/audio.mp3", old);
        SongFiles files;
        FolderSource folder(files, Path("in/song"));
        bool changed = false;
        PieceFile file(files.Create(Path("out/audio.mp3"), false, std::nullopt), 1000, [&] {
            if (!std::exchange(changed, true))
                Put("in/song/audio.mp3", c.After);
        });

        EXPECT_TRUE(folder.CopyWithin(0, file, {}, Tapscribe::Songs::SongLimit, [](std::uint64_t) {}).Whole);
        file.Commit();

        EXPECT_EQ(Bytes("out/audio.mp3"), c.Copy);
    }
}

// A song's limit stops a copy within the system as it stops one through memory: no more than a
// byte past the room left is copied before the count raises, and nothing is committed.
TEST_F(SongFilesTest, TheSongsLimitStopsACopyWithinTheSystem)
{
    Put("in/song/audio.mp3", Pattern(1000));
    SongFiles files;
    FolderSource folder(files, Path("in/song"));
    std::uint64_t counted = 0;
    {
        PieceFile file(files.Create(Path("out/audio.mp3"), false, std::nullopt), 300, [] {});
        EXPECT_THROW(folder.CopyWithin(0, file, {}, 400,
                                       [&](std::uint64_t bytes) {
                                           counted += bytes;
                                           if (counted > 400)
                                               throw SongException("too large");
                                       }),
                     SongException);
    }
    EXPECT_EQ(counted, 401u);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(_Folder / "out"), fs::directory_iterator()),
              std::vector<fs::path>());
}

#endif

#ifndef _WIN32

// The umask is the process's, and so shared by the jobs that write songs at once: each file and
// folder they make gets the mode it leaves, none open to all that the user's umask closes.
TEST_F(SongFilesTest, FilesMadeAtOnceKeepTheUmasksMode)
{
    const mode_t mask = umask(0);
    umask(mask);
    if ((mask & S_IWOTH) == 0)
        GTEST_SKIP() << "the umask leaves files open to all";
    constexpr int Jobs = 16;
    constexpr int SongsEach = 100;
    SongFiles files;
    std::vector<std::thread> jobs;
    for (int job = 0; job < Jobs; ++job)
        jobs.emplace_back([&, job] {
            for (int song = 0; song < SongsEach; ++song) {
                const std::string folder = Path("out/" + std::to_string(job) + "-" + std::to_string(song) + "/sb");
                files.CreateFolders(folder);
                const std::unique_ptr<NewFile> file = files.Create(folder + "/hit.wav", false, std::nullopt);
                file->Write("RIFF");
                file->Commit();
            }
        });
    for (std::thread& job : jobs)
        job.join();

    std::size_t open = 0;
    std::string first;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_Folder / "out"))
        if ((entry.status().permissions() & fs::perms::others_write) != fs::perms::none && open++ == 0)
            first = entry.path().string();
    EXPECT_EQ(open, 0u) << "the first: " << first;
}

// Each folder resolved once for every song below it, a place is still where weakly_canonical
// puts the path: through links at any depth, past missing parts, "." and "..". Asked twice, in
// an order that finds folders both resolved and not.
TEST_F(SongFilesTest, APlaceIsWherePathsResolve)
{
    fs::create_directories(_Folder / "real" / "sub");
    fs::create_directory_symlink(_Folder / "real", _Folder / "link");
    fs::create_directory_symlink("real/sub", _Folder / "relative");
    fs::create_symlink(_Folder / "nowhere", _Folder / "dangling");
    Put("file", "x");
    const char* const paths[] = {
        "real/sub/missing/deeper", "real", "real/sub", "link/sub", "link/missing", "link", "relative",
        "relative/missing", "dangling", "dangling/x", "real/../real/sub", "real/./sub", "real/sub/",
        "link/../file", "missing/a/b", "file", "file/x", "real//sub",
    };
    SongFiles files;
    for (int round = 0; round < 2; ++round)
        for (const char* const path : paths) {
            SCOPED_TRACE(path);
            std::error_code unknown;
            const fs::path expected = fs::weakly_canonical(_Folder / path, unknown);
            ASSERT_FALSE(unknown);
            EXPECT_EQ(files.Place(Path(path)), expected.string());
        }
}

#endif

#ifdef __linux__

// Under taskset (or a container's CPU set) the process may use fewer CPUs than the machine has.
TEST(PlatformTest, UsableCpusAreThoseOfTheProcesssCpuSet)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before))
            cpus.push_back(cpu);
    EXPECT_EQ(Tapscribe::Platform::UsableCpus(), cpus.size());
    for (std::size_t count = 1; count <= std::min<std::size_t>(cpus.size(), 2); ++count) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t cpu = 0; cpu < count; ++cpu)
            CPU_SET(cpus[cpu], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(Tapscribe::Platform::UsableCpus(), count);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

#endif

} // namespace
