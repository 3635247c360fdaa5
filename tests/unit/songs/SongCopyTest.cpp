#include "songs/SongJob.h"

#include "unit/audio/Mp3Maker.h"
#include "unit/songs/FakeSongFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

using namespace Tapscribe::Songs;
using Tapscribe::ChartFormat;

namespace {

using SongsTest::NoProgress;

// A file system that copies within itself as a kernel may: at most Piece bytes a call, and
// only for the first Calls calls of each file, after which it refuses (another file system,
// a failure) and the song code writes the rest itself.
class CopyingFiles : public SongsTest::FakeSongFiles {
public:
    std::size_t Piece = 5;
    int Calls = 0;

    std::unique_ptr<NewFile> Create(const std::string& file, bool text, std::optional<std::int64_t> modified) override
    {
        return std::make_unique<CopyingFile>(*this, FakeSongFiles::Create(file, text, modified));
    }

private:
    class CopyingFile : public NewFile {
    public:
        CopyingFile(CopyingFiles& files, std::unique_ptr<NewFile> file) : _Files(files), _File(std::move(file)) {}
        void Write(std::string_view chunk) override { _File->Write(chunk); }
        std::optional<std::uint64_t> Append(const std::string& source, std::uint64_t at, std::uint64_t size) override
        {
            if (_Calls++ >= _Files.Calls)
                return std::nullopt;
            const std::string bytes = _Files.Bytes(source).value();
            const std::string piece = bytes.substr(std::min<std::size_t>(at, bytes.size()),
                                                   static_cast<std::size_t>(std::min<std::uint64_t>(size, _Files.Piece)));
            _File->Write(piece);
            return piece.size();
        }
        void Commit() override { _File->Commit(); }

    private:
        CopyingFiles& _Files;
        std::unique_ptr<NewFile> _File;
        int _Calls = 0;
    };
};

// However far the system's copy gets before it refuses (not at all, within the bytes before the
// tag frame, at the frame, after it, to the end), the copy is the file with a silent frame in
// place of its tag frame, written once: the rest is read from where the system stopped.
TEST(SongCopyTest, ACopyHoldsASilentFrameForTheTagFrameWhereverTheSystemsCopyStops)
{
    AudioTest::Mp3Shape lame;
    lame.Tag = "Info";
    lame.Id3 = "TIT2";
    const std::string tagged = AudioTest::MakeMp3(lame);
    const std::size_t frameStart = 14;
    const std::size_t frameEnd = frameStart + AudioTest::FrameSize(lame);
    const std::string copied = SongsTest::CopiedMp3(tagged, frameStart, frameEnd - frameStart);
    const struct {
        const char* Name;
        std::size_t Piece;
        int Calls;
    } cases[] = {
        {"no copy within the system", 5, 0},
        {"stopped within the bytes before the frame", 5, 1},
        {"stopped at the frame", 14, 1},
        {"stopped after the frame", 14, 2},
        {"stopped a byte short of the end", 5, static_cast<int>(3 + (tagged.size() - frameEnd - 1) / 5)},
        {"copied whole", 1000, 3},
        {"copied whole, a byte a call", 1, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CopyingFiles files;
        files.Piece = c.Piece;
        files.Calls = c.Calls;
        files.AddFile("in/song/Song [A].osu", SongsTest::Beatmap());
        files.AddFile("in/song/Audio.MP3", tagged, 1234);
        files.AddFolder("out");
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", "out/song", true, 1, {}},
                                          SongsTest::EnvironmentOver(files, ChartFormat::Bmson), progress);

        EXPECT_TRUE(report.Failures.empty());
        EXPECT_EQ(report.Copied, 1u);
        EXPECT_EQ(files.Bytes("out/song/audio.mp3"), copied);
        EXPECT_EQ(files.Modified("out/song/audio.mp3"), 1234);
    }
}

// A key sound, which no chart is timed by, takes a silent frame only where a player that guesses
// its length from its first frame would guess it wrong: at a constant rate it leaves out its tag
// frame alone, since a frame it does not need would sound it 1152 samples later; with a first
// frame far from its average, it takes the frame, as the song's audio does.
TEST(SongCopyTest, AKeySoundTakesASilentFrameOnlyWhereItsLengthNeedsOne)
{
    // At 48 kHz, where a frame of 64 kb/s takes 192 bytes exactly and needs no padding.
    AudioTest::Mp3Shape constant;
    constant.RateIndex = 1;
    AudioTest::Mp3Shape tagged = constant;
    tagged.Tag = "Info";
    AudioTest::Mp3Shape dense = constant;
    dense.Bitrates = {14, 1, 1, 1, 1, 1, 1, 1}; // 204 bytes a frame: 68 kb/s
    const std::string plain = AudioTest::MakeMp3(constant);
    const struct {
        const char* Name;
        std::string Sound;
        std::string Copy;
    } cases[] = {
        {"a constant rate", plain, plain},
        {"a constant rate, a tag frame", AudioTest::MakeMp3(tagged), plain},
        {"a dense first frame", AudioTest::MakeMp3(dense),
         std::string("\xFF\xFB\x54\x40", 4) + std::string(188, '\0') + AudioTest::MakeMp3(dense)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SongsTest::FakeSongFiles files;
        std::string beatmap = SongsTest::Beatmap();
        beatmap.replace(beatmap.find("sb\\hit.wav"), 10, "sb\\hit.mp3");
        files.AddFile("in/song/Song [A].osu", beatmap);
        files.AddFile("in/song/Audio.MP3", SongsTest::SongMedia().at("Audio.MP3"));
        files.AddFile("in/song/SB/hit.mp3", c.Sound);
        files.AddFolder("out");
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", "out/song", true, 1, {}},
                                          SongsTest::EnvironmentOver(files, ChartFormat::Bmson), progress);

        EXPECT_TRUE(report.Failures.empty());
        EXPECT_EQ(files.Bytes("out/song/sb/hit.mp3"), c.Copy);
        EXPECT_EQ(files.Bytes("out/song/audio.mp3"), SongsTest::CopiedAudio());
    }
}

// A second run leaves a copy that holds its source with the silent frame, whether the frame's
// rate came from the tag's counts or from the frames, and writes again, as it was, one whose
// frame is not the one it would write, of the same size and time.
TEST(SongCopyTest, ARunAgainLeavesACopyWithItsSilentFrame)
{
    AudioTest::Mp3Shape counted;
    counted.Tag = "Xing";
    counted.Counts = true;
    counted.Bitrates = {14, 1, 9, 5};
    AudioTest::Mp3Shape uncounted = counted;
    uncounted.Counts = false;
    AudioTest::Mp3Shape untagged = counted;
    untagged.Tag = nullptr;
    untagged.Id3 = "TIT2";
    for (const auto& [name, shape, frameAt] : {std::tuple{"counted by the tag", counted, 0},
                                                std::tuple{"counted by the frames", uncounted, 0},
                                                std::tuple{"no tag frame", untagged, 14}}) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string(name) + (changed ? ", the frame changed" : ""));
            SongsTest::FakeSongFiles files;
            files.AddFile("in/song/Song [A].osu", SongsTest::Beatmap());
            files.AddFile("in/song/Audio.MP3", AudioTest::MakeMp3(shape), 1234);
            files.AddFolder("out");
            NoProgress progress;
            const SongTask task{SongTask::Kind::Folder, "in/song", "out/song", true, 1, {}};
            const auto environment = SongsTest::EnvironmentOver(files, ChartFormat::Bmson);
            ASSERT_EQ(RunSong(task, environment, progress).Copied, 1u);
            const std::string written = files.Bytes("out/song/audio.mp3").value();
            if (changed) {
                std::string copy = files.Bytes("out/song/audio.mp3").value();
                copy[frameAt + 3] ^= static_cast<char>(0x40); // another channel mode
                files.AddFile("out/song/audio.mp3", copy, 1234);
            }

            const SongReport again = RunSong(task, environment, progress);

            EXPECT_EQ(again.Copied, changed ? 1u : 0u);
            EXPECT_EQ(files.Bytes("out/song/audio.mp3"), written);
        }
    }
}

// A write that fails after the system copied part of the file fails the charts that play it,
// as one that fails from the start does, and the song keeps nothing.
TEST(SongCopyTest, AFullDiskAfterPartOfACopyFailsTheFile)
{
    const std::string audio = SongsTest::SongMedia().at("Audio.MP3");
    for (const int calls : {0, 1}) {
        SCOPED_TRACE(calls);
        CopyingFiles files;
        files.Piece = 3;
        files.Calls = calls;
        files.AddFile("in/song/Song [A].osu", SongsTest::Beatmap());
        files.AddFile("in/song/Audio.MP3", audio);
        files.AddFolder("out");
        files.FillAfter(3);
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", "out/song", true, 1, {}},
                                          SongsTest::EnvironmentOver(files, ChartFormat::Bmson), progress);

        ASSERT_EQ(report.Failures.size(), 1u);
        EXPECT_EQ(report.Failures[0].Message, "file audio.mp3 not copied: disk full writing out/song/audio.mp3");
        EXPECT_EQ(files.Bytes("out/song/audio.mp3"), std::nullopt);
        EXPECT_EQ(report.Copied, 0u);
    }
}

} // namespace
