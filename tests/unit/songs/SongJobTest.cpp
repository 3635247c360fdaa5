#include "songs/SongJob.h"

#include "converter/Charts.h"
#include "osu/ReadBeatmap.h"

#include "unit/archive/ZipMaker.h"
#include "unit/audio/Mp3Maker.h"
#include "unit/songs/FakeSongFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Tapscribe::Songs;
using Tapscribe::ChartFormat;

namespace {

using SongsTest::NoProgress;

// Two 7-key maps, one of another mode, the files they play and one they do not.
std::vector<TestSupport::ZipEntry> SongFiles()
{
    std::vector<TestSupport::ZipEntry> song = {
        {"Song [A].osu", SongsTest::Beatmap(3, 7, "Alpha")},
        {"Song [B].osu", SongsTest::Beatmap(3, 7, "Beta")},
        {"Song [Std].osu", SongsTest::Beatmap(0, 7, "Std")},
        {"unused.wav", "RIFF unused"},
    };
    for (const auto& [name, bytes] : SongsTest::SongMedia())
        song.push_back({name, bytes});
    return song;
}

// The archive with the member's size in its central directory set to size: a member that
// claims more than it holds, as only the directory's word is read before the member itself.
std::string Declaring(std::string zip, const std::string& member, std::uint32_t size)
{
    const std::string signature("PK\x01\x02", 4);
    for (std::size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1)) {
        const auto byteAt = [&](std::size_t offset) { return static_cast<std::size_t>(static_cast<unsigned char>(zip[offset])); };
        const std::size_t nameLength = byteAt(at + 28) | byteAt(at + 29) << 8;
        if (zip.compare(at + 46, nameLength, member) == 0)
            for (std::size_t byte = 0; byte < 4; ++byte)
                zip[at + 24 + byte] = static_cast<char>(size >> (8 * byte));
    }
    return zip;
}

TEST(SongJobTest, FilesAreWrittenBeforeTheChartsThatPlayThem)
{
    // Under the charts' names for them, from the song's files of other cases.
    const std::map<std::string, std::string> copiedFrom = {
        {"audio.mp3", "Audio.MP3"}, {"sb/hit.wav", "SB/hit.wav"}, {"bg.jpg", "bg.jpg"}};
    const struct {
        const char* Name;
        SongTask Task;
        ChartFormat Format;
        std::vector<std::string> Charts;
    } cases[] = {
        {"a folder, copied",
         {SongTask::Kind::Folder, "in/song", "out/song", true, 3, {}},
         ChartFormat::Bms,
         {"out/song/Song [A].bms", "out/song/Song [B].bms"}},
        {"an archive",
         {SongTask::Kind::Archive, "in/song.osz", "out/song", true, 0, {}},
         ChartFormat::Bmson,
         {"out/song/Song [A].bmson", "out/song/Song [B].bmson"}},
        {"a folder in place", // nothing copied
         {SongTask::Kind::Folder, "in/song", "in/song", false, 3, {}},
         ChartFormat::Bms,
         {"in/song/Song [A].bms", "in/song/Song [B].bms"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SongsTest::FakeSongFiles files;
        for (const auto& [name, bytes, deflated] : SongFiles())
            files.AddFile("in/song/" + name, bytes);
        // A song of its own in a subfolder: neither converted nor copied with this one.
        files.AddFile("in/song/extra/Other [C].osu", SongsTest::Beatmap(3, 7, "Gamma"));
        files.AddFile("in/song/extra/other.wav", "RIFF other");
        files.AddFile("in/song.osz", TestSupport::MakeZip(SongFiles()));
        files.AddFolder("out");
        std::vector<std::string> copies;
        if (c.Task.Copy)
            for (const auto& [name, source] : copiedFrom)
                copies.push_back(c.Task.Output + "/" + name);
        // The preview of the song's audio is one of the files the charts play, in place too.
        const std::string preview = c.Task.Output + "/preview.ogg";
        std::vector<std::string> beforeCharts = copies;
        beforeCharts.push_back(preview);
        NoProgress progress;

        const SongReport report = RunSong(c.Task, SongsTest::EnvironmentOver(files, c.Format), progress);

        EXPECT_TRUE(report.Failures.empty()) << report.Failures.front().Message;
        EXPECT_EQ(report.Charts, 2u);
        EXPECT_EQ(report.OtherModes, 1u);
        EXPECT_EQ(report.Copied, copies.size());
        EXPECT_EQ(report.Previews, 1u);
        const std::vector<std::string> committed = files.Committed();
        ASSERT_EQ(committed.size(), beforeCharts.size() + c.Charts.size());
        const auto firstChart = committed.begin() + static_cast<std::ptrdiff_t>(beforeCharts.size());
        EXPECT_TRUE(std::is_permutation(committed.begin(), firstChart, beforeCharts.begin(), beforeCharts.end()));
        EXPECT_TRUE(std::is_permutation(firstChart, committed.end(), c.Charts.begin(), c.Charts.end()));
        EXPECT_FALSE(files.CreatedAsText(preview));
        EXPECT_TRUE(files.Bytes(preview).value_or("").starts_with("OggS"));
        for (const auto& [name, source] : copiedFrom) {
            if (!c.Task.Copy)
                break;
            const std::string copy = c.Task.Output + "/" + name;
            EXPECT_FALSE(files.CreatedAsText(copy)) << copy;
            EXPECT_EQ(files.Bytes(copy), source == "Audio.MP3" ? SongsTest::CopiedAudio() : SongsTest::SongMedia().at(source))
                << copy;
        }
        // Each chart is its own beatmap's, not the other's.
        for (const auto& [chart, version, other] :
             {std::tuple{c.Charts[0], "Alpha", "Beta"}, std::tuple{c.Charts[1], "Beta", "Alpha"}}) {
            EXPECT_TRUE(files.CreatedAsText(chart)) << chart;
            const std::string text = files.Bytes(chart).value_or("");
            EXPECT_NE(text.find(version), std::string::npos) << chart;
            EXPECT_EQ(text.find(other), std::string::npos) << chart;
            const std::string naming =
                c.Format == ChartFormat::Bms ? "\n#PREVIEW preview.ogg\n" : "\n\"preview_music\":\"preview.ogg\",\n";
            EXPECT_NE(text.find(naming), std::string::npos) << chart;
        }
    }
}

// A chart for players names an MP3 whose name Shift_JIS cannot write (노래.mp3) by an ASCII
// name. Copied with the song, the copy holds a silent frame for the tag frame as every copy does; in place
// it is the file as it is, as the chart beside it is placed for.
TEST(SongJobTest, AFileNamedOtherwiseIsCopiedAsTheChartIsPlacedForIt)
{
    AudioTest::Mp3Shape tagged;
    tagged.Tag = "Info";
    const std::string mp3 = AudioTest::MakeMp3(tagged);
    const std::string copyName = "file-e67e3204254fe84e.mp3";
    std::string beatmap = SongsTest::Beatmap(3, 7);
    beatmap.replace(beatmap.find("audio.mp3"), 9, "\xeb\x85\xb8\xeb\x9e\x98.mp3");
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy);
        SongsTest::FakeSongFiles files;
        files.AddFile("in/song/Song.osu", beatmap);
        files.AddFile("in/song/\xeb\x85\xb8\xeb\x9e\x98.mp3", mp3);
        files.AddFolder("out");
        const std::string output = copy ? "out/song" : "in/song";
        Tapscribe::Songs::SongEnvironment environment = SongsTest::EnvironmentOver(files, ChartFormat::Bms);
        environment.Options.ForPlayers = true;
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", output, copy, 1, {}}, environment, progress);

        EXPECT_TRUE(report.Failures.empty());
        EXPECT_NE(files.Bytes(output + "/Song.bms").value_or("").find(" " + copyName + "\n"), std::string::npos);
        const std::string copied = SongsTest::CopiedMp3(mp3, 0, AudioTest::FrameSize(tagged));
        EXPECT_EQ(files.Bytes(output + "/" + copyName), copy ? copied : mp3);
    }
}

// A lying member is refused before a byte of it is written, and the song keeps no chart
// that would miss it.
TEST(SongJobTest, ArchiveMemberOverItsLimitFailsCleanly)
{
    constexpr std::uint32_t OverLimit = (std::uint32_t{1} << 30) + 1;
    const struct {
        const char* Name;
        std::string Member;
        std::uint32_t Declared;
        std::vector<SongFailure> Failures;
    } cases[] = {
        {"a file the charts play", "Audio.MP3", OverLimit, {{"", "member Audio.MP3 is larger than 1 GiB"}}},
        // A job holds a beatmap's text and model at once: its limit is far lower.
        {"a beatmap", "Song [A].osu", OverLimit, {{"Song [A].osu", "the beatmap is larger than 128 MiB"}}},
        {"a beatmap just over its limit", "Song [A].osu", (std::uint32_t{128} << 20) + 1,
         {{"Song [A].osu", "the beatmap is larger than 128 MiB"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SongsTest::FakeSongFiles files;
        std::vector<TestSupport::ZipEntry> song = {{"Song [A].osu", SongsTest::Beatmap()}};
        for (const auto& [name, bytes] : SongsTest::SongMedia())
            song.push_back({name, bytes});
        files.AddFile("in/song.osz", Declaring(TestSupport::MakeZip(song), c.Member, c.Declared));
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Archive, "in/song.osz", "out/song", true, 0, {}},
                                          SongsTest::EnvironmentOver(files, ChartFormat::Bms), progress);

        EXPECT_EQ(report.Failures, c.Failures);
        EXPECT_EQ(report.Charts, 0u);
        for (const std::string& file : files.Committed())
            EXPECT_FALSE(file.ends_with(".bms") || file.ends_with("audio.mp3")) << file;
    }
}

// The chart one beatmap makes for a player that sounds its song delay ms late, naming the
// preview clip given.
std::string ChartFor(const std::string& beatmapText, double delay, const std::string& preview)
{
    std::istringstream input(beatmapText);
    Osu::OsuBeatmap beatmap;
    Osu::ReadBeatmap(input, beatmap);
    return Tapscribe::MakeChart(beatmap, {}, ChartFormat::Bmson, nullptr, delay, preview).Text;
}

// A LAME MP3 is copied with a silent frame in place of its tag frame, and its charts are moved
// by that frame and what osu! drops past it, as they are in place, where the file stays and
// beatoraja plays its tag frame. An MP3 without a tag frame takes a silent frame ahead of its
// first, and its charts are moved by that frame alone. A beatmap of format v4 plays 24 ms later
// still. A file named .mp3 that is none is copied as it is, named in a warning, and moves
// nothing; it gives no preview, and the chart names none.
TEST(SongJobTest, ChartsSoundWhereOsuSoundsTheSong)
{
    AudioTest::Mp3Shape lame;
    lame.Tag = "Xing";
    lame.Id3 = "TIT2";
    const std::string tagged = AudioTest::MakeMp3(lame);
    const std::size_t frameStart = 14;
    const std::string copied = SongsTest::CopiedMp3(tagged, frameStart, AudioTest::FrameSize(lame));
    const double silentFrame = 1152 * 1000.0 / 44100;
    const double asIs = (1152 + 1105) * 1000.0 / 44100;
    std::string old = SongsTest::Beatmap(3, 7, "Old");
    old.replace(0, old.find('\n'), "osu file format v4");

    const struct {
        const char* Name;
        std::string Audio;
        std::string Beatmap;
        bool Copy;
        double Delay;
        const char* Preview;
        std::vector<SongWarning> Warnings;
    } cases[] = {
        {"copied", tagged, SongsTest::Beatmap(), true, asIs, "preview.ogg", {}},
        {"in place", tagged, SongsTest::Beatmap(), false, asIs, "preview.ogg", {}},
        {"copied, format v4", tagged, old, true, asIs + 24, "preview.ogg", {}},
        {"no tag frame", SongsTest::SongMedia().at("Audio.MP3"), SongsTest::Beatmap(), true, silentFrame, "preview.ogg", {}},
        {"no tag frame, format v4", SongsTest::SongMedia().at("Audio.MP3"), old, true, silentFrame + 24, "preview.ogg", {}},
        {"no tag frame, in place", SongsTest::SongMedia().at("Audio.MP3"), SongsTest::Beatmap(), false, 0, "preview.ogg", {}},
        {"not an MP3", "OggS", SongsTest::Beatmap(), true, 0, "",
         {{{}, "file Audio.MP3 is not an MP3: used as it is"}, {{}, "no preview of Audio.MP3: not an Ogg Vorbis file"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SongsTest::FakeSongFiles files;
        files.AddFile("in/song/Song [A].osu", c.Beatmap);
        files.AddFile("in/song/Audio.MP3", c.Audio);
        files.AddFolder("out");
        const std::string output = c.Copy ? "out/song" : "in/song";
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", output, c.Copy, 1, {}},
                                          SongsTest::EnvironmentOver(files, ChartFormat::Bmson), progress);

        EXPECT_TRUE(report.Failures.empty());
        std::vector<SongWarning> warnings = report.Warnings;
        // Those of the beatmap itself (missing files, and in place the case of a name) are not at issue.
        std::erase_if(warnings, [](const SongWarning& warning) { return !warning.Map.empty(); });
        EXPECT_EQ(warnings, c.Warnings);
        EXPECT_EQ(files.Bytes(output + "/Song [A].bmson"), ChartFor(c.Beatmap, c.Delay, c.Preview));
        EXPECT_EQ(files.Bytes(output + "/preview.ogg").has_value(), *c.Preview != '\0');
        if (c.Copy)
            EXPECT_EQ(files.Bytes("out/song/audio.mp3"),
                      c.Audio == tagged ? copied : c.Audio == "OggS" ? c.Audio : SongsTest::CopiedAudio());
        else
            EXPECT_EQ(files.Bytes("in/song/Audio.MP3"), c.Audio);
    }
}

// A file that cannot be written leaves the song without it, named in a warning; the other files
// and the charts are still written. Refused and conflicting songs are reported, not run.
// A file that cannot be written (a folder in its way, a name too long, a full disk) fails the
// charts that play it, each with the file's line; a chart that cannot be written fails its map
// alone. A song none of whose charts is there takes back the files it made, and counts only
// what stays: a file it replaced stays replaced, complete.
TEST(SongJobTest, WhatCannotBeWrittenFailsTheChartsThatPlayIt)
{
    const std::string a = "Song [A].osu";
    const std::string b = "Song [B].osu";
    const struct {
        const char* Name;
        std::vector<std::string> Failing; // under out/song
        std::optional<std::uint64_t> Space; // left on the disk
        std::vector<SongFailure> Failures;
        std::size_t Charts, Copied, Previews;
        std::vector<std::string> Removed; // under out/song
        bool AudioCopied;
    } cases[] = {
        {"a key sound's folder",
         {"sb"},
         {},
         {{a, "file sb/hit.wav not copied: cannot create out/song/sb"},
          {b, "file sb/hit.wav not copied: cannot create out/song/sb"}},
         0, 1, 0,
         {"bg.jpg"},
         true},
        {"one chart", {"Song [B].bmson"}, {}, {{b, "chart Song [B].bmson not written: cannot create out/song/Song [B].bmson"}}, 1, 3, 1, {}, true},
        {"the preview",
         {"preview.ogg"},
         {},
         {{a, "preview preview.ogg not written: cannot create out/song/preview.ogg"},
          {b, "preview preview.ogg not written: cannot create out/song/preview.ogg"}},
         0, 1, 0,
         {"bg.jpg", "sb/hit.wav"},
         true},
        {"every chart",
         {"Song [A].bmson", "Song [B].bmson"},
         {},
         {{a, "chart Song [A].bmson not written: cannot create out/song/Song [A].bmson"},
          {b, "chart Song [B].bmson not written: cannot create out/song/Song [B].bmson"}},
         0, 1, 0,
         {"bg.jpg", "preview.ogg", "sb/hit.wav"},
         true},
        // A full disk: no copy is made, and the older one is neither replaced nor counted.
        {"a full disk at the audio",
         {},
         0,
         {{a, "file audio.mp3 not copied: disk full writing out/song/audio.mp3"},
          {b, "file audio.mp3 not copied: disk full writing out/song/audio.mp3"}},
         0, 0, 0,
         {},
         false},
        // Room for the copies alone.
        {"a full disk at the preview",
         {},
         SongsTest::CopiedAudio().size() + SongsTest::SongMedia().at("SB/hit.wav").size() +
             SongsTest::SongMedia().at("bg.jpg").size(),
         {{a, "preview preview.ogg not written: disk full writing out/song/preview.ogg"},
          {b, "preview preview.ogg not written: disk full writing out/song/preview.ogg"}},
         0, 1, 0,
         {"bg.jpg", "sb/hit.wav"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SongsTest::FakeSongFiles files;
        for (const auto& [name, bytes, deflated] : SongFiles())
            files.AddFile("in/song/" + name, bytes);
        files.AddFile("out/song/audio.mp3", "an older copy");
        for (const std::string& failing : c.Failing)
            files.FailCreating("out/song/" + failing);
        if (c.Space)
            files.FillAfter(*c.Space);
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", "out/song", true, 3, {}},
                                          SongsTest::EnvironmentOver(files, ChartFormat::Bmson), progress);

        EXPECT_EQ(report.Failures, c.Failures);
        EXPECT_EQ(report.Charts, c.Charts);
        EXPECT_EQ(report.Copied, c.Copied);
        EXPECT_EQ(report.Previews, c.Previews);
        std::vector<std::string> removed = files.Removed();
        std::sort(removed.begin(), removed.end());
        std::vector<std::string> expected;
        for (const std::string& name : c.Removed)
            expected.push_back("out/song/" + name);
        EXPECT_EQ(removed, expected);
        // The older copy replaced, complete, wherever the song ends; or not at all.
        EXPECT_EQ(files.Bytes("out/song/audio.mp3"), c.AudioCopied ? SongsTest::CopiedAudio() : "an older copy");
    }
}

TEST(SongJobTest, RefusedAndConflictingSongsWriteNothing)
{
    SongsTest::FakeSongFiles files;
    NoProgress progress;
    const auto environment = SongsTest::EnvironmentOver(files, ChartFormat::Bmson);
    const SongReport refused =
        RunSong({SongTask::Kind::Refused, "in/..osz", {}, false, 0, "its name is no name"}, environment, progress);
    EXPECT_EQ(refused.Failures, (std::vector<SongFailure>{{{}, "its name is no name"}}));
    const SongReport conflict =
        RunSong({SongTask::Kind::Conflict, "in/a.osz", "out/a", true, 0, "not converted"}, environment, progress);
    EXPECT_EQ(conflict.Warnings, (std::vector<SongWarning>{{{}, "not converted"}}));
    EXPECT_TRUE(conflict.Failures.empty());
    EXPECT_TRUE(files.Committed().empty());
}

// The beatmap with its preview time set, in ms.
std::string WithPreviewTime(std::string beatmap, int ms)
{
    const std::string after = "AudioFilename: audio.mp3\n";
    return beatmap.insert(beatmap.find(after) + after.size(), "PreviewTime: " + std::to_string(ms) + "\n");
}

// The song of ARunAgainWritesOnlyWhatChanged, with the last byte of each file named in poked
// changed: the same size, other bytes.
std::vector<TestSupport::ZipEntry> SongOfRuns(const std::set<std::string>& poked = {})
{
    AudioTest::Mp3Shape tagged;
    tagged.Tag = "Info";
    std::vector<TestSupport::ZipEntry> song = SongFiles();
    // Copied with a silent frame in place of its tag frame: a copy of another size than its source
    // is still the same.
    for (auto& [name, bytes, deflated] : song) {
        if (name == "Audio.MP3")
            bytes = AudioTest::MakeMp3(tagged);
        if (poked.contains(name))
            bytes.back() ^= 1;
    }
    return song;
}

// A second run over the same song writes nothing that is already right; what changed since, in
// the song or in the output, is written again alone. Copies keep their source's time: a member
// without a date takes the archive's. A copy of the same size and time is compared by its bytes
// (the archive's CRC), as a date may say nothing. A preview is made again when its audio's bytes
// or the first map's preview time changed, or when the file is no longer the one made here.
TEST(SongJobTest, ARunAgainWritesOnlyWhatChanged)
{
    constexpr std::int64_t Then = 1'500'000'000;
    const struct {
        const char* Name;
        SongTask::Kind Kind;
        std::function<void(SongsTest::FakeSongFiles&)> Change;
        std::vector<std::string> Rewritten;
    } cases[] = {
        {"a folder, unchanged", SongTask::Kind::Folder, [](auto&) {}, {}},
        {"an archive, unchanged", SongTask::Kind::Archive, [](auto&) {}, {}},
        {"a beatmap changed", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("in/song/Song [A].osu", SongsTest::Beatmap(3, 7, "Alpha2"), Then); },
         {"out/song/Song [A].bmson"}},
        {"a chart changed by hand", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("out/song/Song [B].bmson", "{}", Then); },
         {"out/song/Song [B].bmson"}},
        {"a file of the same size touched", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("in/song/bg.jpg", "JFIF picture", Then + 1); },
         {"out/song/bg.jpg"}},
        {"a file changed at the same time", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("in/song/SB/hit.wav", "RIFF longer hit", Then); },
         {"out/song/sb/hit.wav"}},
        {"a copy changed at its time", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("out/song/bg.jpg", "JFIF", Then); },
         {"out/song/bg.jpg"}},
        {"the audio touched", SongTask::Kind::Folder, // the same bytes: the same preview
         [](auto& files) { files.AddFile("in/song/Audio.MP3", files.Bytes("in/song/Audio.MP3").value_or(""), Then + 1); },
         {"out/song/audio.mp3"}},
        {"the audio changed, its size and time kept", SongTask::Kind::Folder,
         [](auto& files) {
             for (const auto& [name, bytes, deflated] : SongOfRuns({"Audio.MP3"}))
                 if (name == "Audio.MP3")
                     files.AddFile("in/song/" + name, bytes, Then);
         },
         {"out/song/audio.mp3", "out/song/preview.ogg"}},
        {"members changed, their sizes and the archive's time kept", SongTask::Kind::Archive,
         [](auto& files) { files.AddFile("in/song.osz", TestSupport::MakeZip(SongOfRuns({"Audio.MP3", "SB/hit.wav"})), Then); },
         {"out/song/audio.mp3", "out/song/sb/hit.wav", "out/song/preview.ogg"}},
        {"the first map's preview time changed", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("in/song/Song [A].osu", WithPreviewTime(SongsTest::Beatmap(3, 7, "Alpha"), 10), Then); },
         {"out/song/preview.ogg"}},
        {"another map's preview time changed", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("in/song/Song [B].osu", WithPreviewTime(SongsTest::Beatmap(3, 7, "Beta"), 10), Then); },
         {}},
        {"the preview replaced by hand", SongTask::Kind::Folder,
         [](auto& files) { files.AddFile("out/song/preview.ogg", "OggS by hand", Then); },
         {"out/song/preview.ogg"}},
        {"the archive saved again", SongTask::Kind::Archive,
         [](auto& files) { files.AddFile("in/song.osz", files.Bytes("in/song.osz").value_or(""), Then + 2); },
         {"out/song/audio.mp3", "out/song/sb/hit.wav", "out/song/bg.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SongsTest::FakeSongFiles files;
        const std::vector<TestSupport::ZipEntry> song = SongOfRuns();
        for (const auto& [name, bytes, deflated] : song)
            files.AddFile("in/song/" + name, bytes, Then);
        files.AddFile("in/song.osz", TestSupport::MakeZip(song), Then);
        files.AddFolder("out");
        const SongTask task{c.Kind, c.Kind == SongTask::Kind::Archive ? "in/song.osz" : "in/song", "out/song", true, 3, {}};
        const auto environment = SongsTest::EnvironmentOver(files, ChartFormat::Bmson);
        NoProgress progress;
        const SongReport first = RunSong(task, environment, progress);
        ASSERT_TRUE(first.Failures.empty());
        ASSERT_EQ(first.Charts + first.Copied, 5u);
        EXPECT_EQ(first.Previews, 1u) << ::testing::PrintToString(first.Warnings);
        EXPECT_EQ(first.Unchanged, 0u);
        for (const char* copy : {"out/song/audio.mp3", "out/song/sb/hit.wav", "out/song/bg.jpg"})
            EXPECT_EQ(files.Modified(copy), Then) << copy;
        EXPECT_EQ(files.Modified("out/song/Song [A].bmson"), SongsTest::FakeSongFiles::FakeNow);
        c.Change(files);
        const std::size_t before = files.Committed().size();

        const SongReport again = RunSong(task, environment, progress);

        EXPECT_TRUE(again.Failures.empty());
        const std::vector<std::string> committed = files.Committed();
        const std::vector<std::string> rewritten(committed.begin() + static_cast<std::ptrdiff_t>(before), committed.end());
        EXPECT_EQ(rewritten, c.Rewritten);
        EXPECT_EQ(again.Charts + again.Copied + again.Previews, c.Rewritten.size());
        EXPECT_EQ(again.Unchanged, 6u - c.Rewritten.size());
        EXPECT_TRUE(files.Removed().empty());
    }
}

// Maps that spell one file in different cases get one copy of it, which every chart names as the
// first map spells it; in place each chart keeps its own map's names.
TEST(SongJobTest, OneCopyOfAFileHoweverTheMapsSpellIt)
{
    std::string shouting = SongsTest::Beatmap(3, 7, "Beta");
    for (const auto& [from, to] : {std::pair{"audio.mp3", "AUDIO.mp3"}, std::pair{"sb\\hit.wav", "SB\\HIT.WAV"}})
        shouting.replace(shouting.find(from), std::string(from).size(), to);
    for (const ChartFormat format : {ChartFormat::Bmson, ChartFormat::Bms}) {
        SCOPED_TRACE(static_cast<int>(format));
        SongsTest::FakeSongFiles files;
        for (const auto& [name, bytes] : SongsTest::SongMedia())
            files.AddFile("in/song/" + name, bytes);
        files.AddFile("in/song/Song [A].osu", SongsTest::Beatmap(3, 7, "Alpha"));
        files.AddFile("in/song/Song [B].osu", shouting);
        files.AddFolder("out");
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", "out/song", true, 2, {}},
                                          SongsTest::EnvironmentOver(files, format), progress);

        EXPECT_TRUE(report.Failures.empty());
        EXPECT_EQ(report.Copied, 3u);
        const std::string extension = format == ChartFormat::Bms ? ".bms" : ".bmson";
        for (const std::string& chart : {"out/song/Song [A]" + extension, "out/song/Song [B]" + extension}) {
            const std::string text = files.Bytes(chart).value_or("");
            EXPECT_NE(text.find("audio.mp3"), std::string::npos) << chart;
            EXPECT_NE(text.find("hit.wav"), std::string::npos) << chart;
            EXPECT_EQ(text.find("AUDIO"), std::string::npos) << chart;
            EXPECT_EQ(text.find("HIT"), std::string::npos) << chart;
        }

        SongsTest::FakeSongFiles inPlace;
        inPlace.AddFile("in/song/Song [B].osu", shouting);
        inPlace.AddFile("in/song/Song [A].osu", SongsTest::Beatmap(3, 7, "Alpha"));
        RunSong({SongTask::Kind::Folder, "in/song", "in/song", false, 2, {}}, SongsTest::EnvironmentOver(inPlace, format),
                progress);
        EXPECT_NE(inPlace.Bytes("in/song/Song [B]" + extension).value_or("").find("AUDIO.mp3"), std::string::npos);
    }
}

// The beatmap with its key sound sb\hit.wav named otherwise.
std::string Playing(const std::string& sound, const std::string& title = "Song")
{
    std::string beatmap = SongsTest::Beatmap(3, 7, title);
    const std::string from = "sb\\hit.wav";
    return beatmap.replace(beatmap.find(from), from.size(), sound);
}

// No name a song writes is another's: an ASCII name for players that a file of the song has
// (in any case) takes the next one, and a song's own file is never replaced in place.
TEST(SongJobTest, AsciiNamesPassTheSongsOwnFiles)
{
    for (const bool copy : {true, false})
        for (const std::string taken : {"file-e21acad2dd525219.wav", "FILE-E21ACAD2DD525219.WAV"}) {
            SCOPED_TRACE(taken + (copy ? ", copied" : ", in place"));
            SongsTest::FakeSongFiles files;
            files.AddFile("in/song/a.osu", Playing("드럼.wav"));
            files.AddFile("in/song/b.osu", Playing(taken));
            files.AddFile("in/song/드럼.wav", "RIFF drum");
            files.AddFile("in/song/" + taken, "RIFF real");
            const std::string output = copy ? "out/song" : "in/song";
            NoProgress progress;
            // As song mode makes every .bms.
            SongEnvironment environment = SongsTest::EnvironmentOver(files, ChartFormat::Bms);
            environment.Options.ForPlayers = true;

            const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", output, copy, 2, {}}, environment, progress);

            EXPECT_TRUE(report.Failures.empty());
            EXPECT_EQ(report.Charts, 2u);
            EXPECT_EQ(files.Bytes(output + "/file-e21acad2dd525219-2.wav"), "RIFF drum");
            EXPECT_EQ(files.Bytes("in/song/" + taken), "RIFF real");
            EXPECT_NE(files.Bytes(output + "/a.bms").value_or("").find("file-e21acad2dd525219-2.wav"), std::string::npos);
            EXPECT_NE(files.Bytes(output + "/b.bms").value_or("").find(taken), std::string::npos);
            if (copy) {
                EXPECT_EQ(files.Bytes(output + "/" + taken), "RIFF real");
            }
        }
}

// A chart named as a file a map plays (in any case) would replace it: its map fails alone. A
// chart of an earlier run, which no map plays, is replaced as ever.
TEST(SongJobTest, AChartNamedAsAPlayedFileFailsItsMap)
{
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copied" : "in place");
        SongsTest::FakeSongFiles files;
        for (const auto& [name, bytes] : SongsTest::SongMedia())
            files.AddFile("in/song/" + name, bytes);
        files.AddFile("in/song/a.osu", SongsTest::Beatmap(3, 7, "Alpha"));
        files.AddFile("in/song/b.osu", Playing("A.BMSON", "Beta"));
        files.AddFile("in/song/c.osu", SongsTest::Beatmap(3, 7, "Gamma"));
        files.AddFile("in/song/A.BMSON", "RIFF sound");
        const std::string output = copy ? "out/song" : "in/song";
        files.AddFile(output + "/c.bmson", "an earlier chart");
        NoProgress progress;

        const SongReport report = RunSong({SongTask::Kind::Folder, "in/song", output, copy, 3, {}},
                                          SongsTest::EnvironmentOver(files, ChartFormat::Bmson), progress);

        EXPECT_EQ(report.Failures,
                  (std::vector<SongFailure>{{"a.osu", "its chart a.bmson would replace a file of that name the song plays"}}));
        EXPECT_EQ(report.Charts, 2u);
        EXPECT_EQ(files.Bytes("in/song/A.BMSON"), "RIFF sound");
        EXPECT_FALSE(files.Bytes(output + "/a.bmson").has_value());
        EXPECT_NE(files.Bytes(output + "/c.bmson"), "an earlier chart");
        if (copy) {
            EXPECT_EQ(files.Bytes(output + "/A.BMSON"), "RIFF sound");
        }
    }
}

} // namespace
