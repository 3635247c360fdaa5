#include "songs/SongRunner.h"

#include "songs/SongFinder.h"
#include "songs/SongFolders.h"
#include "unit/archive/ZipMaker.h"
#include "unit/songs/FakeSongFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace Tapscribe::Songs;
using Tapscribe::ChartFormat;

namespace {

// Flattens a report to one line, so that whole reports compare as strings and a mismatch prints
// readably. Warnings and failures keep their order, so a different order is a mismatch too. One
// without a map name reads "failure : holds no .osu file".
std::string Described(const SongReport& report)
{
    std::string text = std::to_string(report.Charts) + " charts, " + std::to_string(report.OtherModes) +
                       " other, " + std::to_string(report.Copied) + " copied";
    for (const SongWarning& warning : report.Warnings)
        text += "; warning " + warning.Map + ": " + warning.Text;
    for (const SongFailure& failure : report.Failures)
        text += "; failure " + failure.Map + ": " + failure.Message;
    return text;
}

std::string Described(const RunProgress& progress)
{
    return "songs " + std::to_string(progress.SongsDone) + "/" + std::to_string(progress.Songs) + ", maps " +
           std::to_string(progress.MapsDone) + "/" + std::to_string(progress.Maps) + ", " +
           std::to_string(progress.Failures) + " failed";
}

// Keeps what a run tells it and notices calls that overlap. Tasks and Reports are filled without a
// lock, so the observer relies on the runner making one call at a time; Overlapped records a
// breach of that.
class RecordingObserver : public RunObserver {
public:
    void Progress(const RunProgress& progress) override
    {
        _Enter();
        {
            // WaitForSongs reads Last from another thread while the run goes on, so the write
            // needs the lock. The lock ends before the notify, so a woken waiter does not block on
            // it at once.
            const std::lock_guard lock(_Mutex);
            Last = progress;
        }
        _Changed.notify_all();
        _Leave();
    }

    void Reported(const SongTask& task, const SongReport& report) override
    {
        _Enter();
        // Both lists grow in the same call, so a report and its task share an index.
        Tasks.push_back(task);
        Reports.push_back(report);
        _Leave();
    }

    // Waits until that many songs are done; false if they are not within a minute, which only
    // a run that never gets to them takes.
    bool WaitForSongs(std::size_t songs)
    {
        std::unique_lock lock(_Mutex);
        // The condition is tested before the first wait, so songs that were done earlier are not
        // missed.
        return _Changed.wait_for(lock, std::chrono::minutes(1), [&] { return Last.SongsDone >= songs; });
    }

    std::atomic<bool> Overlapped = false;
    // Guarded by _Mutex during a run; the tests read it directly only after RunSongs has returned.
    RunProgress Last;
    std::vector<SongTask> Tasks;
    std::vector<SongReport> Reports;

    std::vector<std::string> DescribedReports() const
    {
        std::vector<std::string> described;
        for (const SongReport& report : Reports)
            described.push_back(Described(report));
        return described;
    }

private:
    // Detects an overlap without preventing it: exchange returns the old value, so a caller that
    // arrives before another has left finds true. Overlapped is not cleared again, so one overlap
    // marks the whole run.
    void _Enter()
    {
        if (_Inside.exchange(true))
            Overlapped = true;
    }
    void _Leave() { _Inside = false; }

    std::atomic<bool> _Inside = false;
    std::mutex _Mutex;
    std::condition_variable _Changed;
};

// A folder song of one beatmap, with the files it plays.
void AddFolderSong(SongsTest::FakeSongFiles& files, const std::string& folder, const std::string& map)
{
    files.AddFile(folder + "/" + map, SongsTest::Beatmap());
    for (const auto& [name, bytes] : SongsTest::SongMedia())
        files.AddFile(folder + "/" + name, bytes);
}

// The songs of in/Songs, to go under out, as a run finds and settles them.
std::vector<SongTask> FoundAndSettled(SongsTest::FakeSongFiles& files)
{
    std::vector<SongTask> tasks = FindSongs(files, {"in/Songs", "Songs", "out"});
    SettleFolders(tasks, files);
    return tasks;
}

// The zip counterpart of AddFolderSong: the same map and media, with no folder before their names.
std::string SongArchive(const std::string& map)
{
    std::vector<TestSupport::ZipEntry> song = {{map, SongsTest::Beatmap()}};
    for (const auto& [name, bytes] : SongsTest::SongMedia())
        song.push_back({name, bytes});
    return TestSupport::MakeZip(song);
}

TEST(SongRunnerTest, SongThatFailsFailsAloneAndTheOthersConvert)
{
    using Files = SongsTest::FakeSongFiles;
    const struct {
        const char* Name;
        std::function<void(Files&)> AddB;  // the song between two good ones
        std::function<void(Files&)> Break; // once the songs are found
        std::vector<SongFailure> Failures;
    } cases[] = {
        {"its folder cannot be listed",
         [](Files& files) { AddFolderSong(files, "in/Songs/b", "b.osu"); },
         [](Files& files) { files.FailReading("in/Songs/b"); },
         {{"", "cannot read in/Songs/b"}}},
        {"a file its charts play cannot be read",
         [](Files& files) { AddFolderSong(files, "in/Songs/b", "b.osu"); },
         [](Files& files) { files.FailReading("in/Songs/b/Audio.MP3"); },
         {{"", "cannot read in/Songs/b/Audio.MP3"}}},
        {"its beatmap cannot be read", // that map fails, not the song
         [](Files& files) { AddFolderSong(files, "in/Songs/b", "b.osu"); },
         [](Files& files) { files.FailReading("in/Songs/b/b.osu"); },
         {{"b.osu", "cannot read in/Songs/b/b.osu"}}},
        {"its chart cannot be written",
         [](Files& files) { AddFolderSong(files, "in/Songs/b", "b.osu"); },
         [](Files& files) { files.FailCreating("out/b/b.bms"); },
         {{"b.osu", "chart b.bms not written: cannot create out/b/b.bms"}}},
        {"its output folder cannot be made",
         [](Files& files) { AddFolderSong(files, "in/Songs/b", "b.osu"); },
         [](Files& files) { files.FailCreating("out/b"); },
         {{"b.osu", "file audio.mp3 not copied: cannot create out/b"}}},
        {"its archive cannot be read",
         [](Files& files) { files.AddFile("in/Songs/b.osz", SongArchive("b.osu")); },
         [](Files& files) { files.FailReading("in/Songs/b.osz"); },
         {{"", "cannot read in/Songs/b.osz"}}},
        {"its archive is no zip",
         [](Files& files) { files.AddFile("in/Songs/b.osz", "not a zip at all"); },
         [](Files&) {},
         {{"", "not a zip archive"}}},
        {"its archive holds no beatmap",
         [](Files& files) { files.AddFile("in/Songs/b.osz", TestSupport::MakeZip({{"readme.txt", "hello"}})); },
         [](Files&) {},
         {{"", "holds no .osu file"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Files files;
        AddFolderSong(files, "in/Songs/a", "a.osu");
        c.AddB(files);
        files.AddFile("in/Songs/c.osz", SongArchive("c.osu"));
        files.AddFolder("out");
        const std::vector<SongTask> tasks = FoundAndSettled(files);
        ASSERT_EQ(tasks.size(), 3u);
        c.Break(files);
        RecordingObserver observer;

        RunSongs(tasks, SongsTest::EnvironmentOver(files, ChartFormat::Bms), 1, observer);

        ASSERT_EQ(observer.Tasks, tasks);
        for (const std::size_t good : {0, 2}) {
            EXPECT_EQ(observer.Reports[good].Charts, 1u) << tasks[good].Path;
            EXPECT_TRUE(observer.Reports[good].Failures.empty()) << tasks[good].Path;
        }
        EXPECT_EQ(observer.Reports[1].Failures, c.Failures);
        EXPECT_EQ(observer.Last.Failures, 1u);
        for (const std::string& file : files.Committed())
            EXPECT_FALSE(file.starts_with("out/b/") && file.ends_with(".bms")) << file;
    }
}

// Songs of every outcome: charts and a map of another mode, an archive, a broken map beside
// a good one, an archive without beatmaps, an archive left alone beside its folder.
void AddMixedSongs(SongsTest::FakeSongFiles& files)
{
    AddFolderSong(files, "in/Songs/a", "a.osu");
    files.AddFile("in/Songs/a/a [Std].osu", SongsTest::Beatmap(0));
    files.AddFile("in/Songs/b.osz", SongArchive("b.osu"));
    AddFolderSong(files, "in/Songs/c", "c.osu");
    files.AddFile("in/Songs/c/c [Broken].osu", "osu file format v14\n\n[General]\nMode: 3\n\n[Difficulty]\nCircleSize:7\n"
                                               "\n[HitObjects]\n");
    files.AddFile("in/Songs/d.osz", TestSupport::MakeZip({{"readme.txt", "hello"}}));
    AddFolderSong(files, "in/Songs/e", "e.osu");
    files.AddFile("in/Songs/e.osz", SongArchive("e.osu"));
    AddFolderSong(files, "in/Songs/f", "f.osu");
    files.AddFolder("out");
}

TEST(SongRunnerTest, FourJobsReportInTaskOrderAndTotalAsOne)
{
    SongsTest::FakeSongFiles oneJobFiles;
    AddMixedSongs(oneJobFiles);
    const std::vector<SongTask> tasks = FoundAndSettled(oneJobFiles);
    ASSERT_EQ(tasks.size(), 7u);
    RecordingObserver oneJob;
    RunSongs(tasks, SongsTest::EnvironmentOver(oneJobFiles, ChartFormat::Bmson), 1, oneJob);
    EXPECT_EQ(oneJob.Tasks, tasks);
    // The maps are two in a, one in b.osz, two in c, one in e and one in f; e.osz adds none, being
    // left alone. The two failures are the broken map in c and d.osz, which holds no map.
    EXPECT_EQ(Described(oneJob.Last), "songs 7/7, maps 7/7, 2 failed");

    // The first song is held until all the others are done, so the reports come last to first
    // unless the runner holds them back for it.
    SongsTest::FakeSongFiles files;
    AddMixedSongs(files);
    RecordingObserver fourJobs;
    std::atomic<bool> held = false;
    // Set after the tasks were found on the other, equal set of files, so only reads of the run
    // come here.
    files.BeforeRead = [&](const std::string& path) {
        // The path is tested first, so reads of other songs do not use up the flag. Only the first
        // read that matches waits; later ones pass straight through. That leaves three jobs for
        // the other six songs.
        if (path.starts_with(tasks.front().Path + "/") && !held.exchange(true)) {
            EXPECT_TRUE(fourJobs.WaitForSongs(tasks.size() - 1)) << "the other songs did not run beside the first";
        }
    };
    RunSongs(tasks, SongsTest::EnvironmentOver(files, ChartFormat::Bmson), 4, fourJobs);

    EXPECT_EQ(fourJobs.Tasks, tasks);
    EXPECT_FALSE(fourJobs.Overlapped);
    EXPECT_EQ(fourJobs.DescribedReports(), oneJob.DescribedReports());
    EXPECT_EQ(Described(fourJobs.Last), Described(oneJob.Last));
    std::vector<std::string> written = files.Committed();
    std::vector<std::string> writtenByOne = oneJobFiles.Committed();
    // Four jobs may commit files in any order, so only the sets of names are compared, then the
    // bytes of each file.
    std::sort(written.begin(), written.end());
    std::sort(writtenByOne.begin(), writtenByOne.end());
    ASSERT_EQ(written, writtenByOne);
    for (const std::string& file : written)
        EXPECT_EQ(files.Bytes(file), oneJobFiles.Bytes(file)) << file;
}

} // namespace
