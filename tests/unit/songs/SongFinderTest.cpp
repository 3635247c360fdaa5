#include "songs/SongFinder.h"
#include "songs/SongFolders.h"

#include "unit/songs/FakeSongFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tapscribe::Songs;

namespace {

using Kind = SongTask::Kind;

// Paths under in/Songs: "x/" is an empty folder, "@x" is neither file nor folder (a link).
void AddUnderSongs(SongsTest::FakeSongFiles& files, const std::vector<std::string>& paths)
{
    files.AddFolder("in/Songs");
    for (const std::string& path : paths) {
        if (path.starts_with("@"))
            files.AddOther("in/Songs/" + path.substr(1));
        else if (path.ends_with("/"))
            files.AddFolder("in/Songs/" + path.substr(0, path.size() - 1));
        else
            files.AddFile("in/Songs/" + path, "");
    }
}

TEST(SongFinderTest, FindsAndSettlesEachFolderOfBeatmapsAndEachArchive)
{
    const struct {
        const char* Name;
        std::vector<std::string> Paths;
        std::string Output; // empty: in place
        std::vector<SongTask> Expected;
    } cases[] = {
        {"song folders, each copied under its own name",
         {"b/map [Hard].osu", "b/map [Easy].OSU", "b/audio.mp3", "a/x.osu", "a/SB/hit.wav"},
         "out",
         {{Kind::Folder, "in/Songs/a", "out/a", true, 1, {}}, {Kind::Folder, "in/Songs/b", "out/b", true, 2, {}}}},
        // The folder's own songs first, then its folders by name, however deep; the folder
        // named on the command line goes under its name, not its path.
        {"the folder itself and songs nested at any depth",
         {"top.osu", "pack/one/x.osu", "pack/one/extra/y.osu", "pack/two/deep/z.osu"},
         "out",
         {{Kind::Folder, "in/Songs", "out/Songs", true, 1, {}},
          {Kind::Folder, "in/Songs/pack/one", "out/pack/one", true, 1, {}},
          {Kind::Folder, "in/Songs/pack/one/extra", "out/pack/one/extra", true, 1, {}},
          {Kind::Folder, "in/Songs/pack/two/deep", "out/pack/two/deep", true, 1, {}}}},
        {"archives beside folders, in byte order of the names",
         {"b/x.osu", "b/extra.osz", "a.osz", "C.OSZ"},
         "out",
         {{Kind::Archive, "in/Songs/C.OSZ", "out/C", true, 0, {}},
          {Kind::Archive, "in/Songs/a.osz", "out/a", true, 0, {}},
          {Kind::Folder, "in/Songs/b", "out/b", true, 1, {}},
          // An archive inside a song folder could write over that song's files.
          {Kind::Conflict, "in/Songs/b/extra.osz", "out/b/extra", true, 0,
           "not converted: its folder out/b/extra and that of in/Songs/b overlap"}}},
        {"in place: charts beside the beatmaps, an archive's song beside the archive",
         {"a/y.osu", "a/b/z.osu", "b.osz"},
         "",
         {{Kind::Folder, "in/Songs/a", "in/Songs/a", false, 1, {}},
          {Kind::Folder, "in/Songs/a/b", "in/Songs/a/b", false, 1, {}},
          {Kind::Archive, "in/Songs/b.osz", "in/Songs/b", true, 0, {}}}},
        {"in place an archive inside a song folder could write over that song's files",
         {"x.osu", "a/y.osu", "a/b.osz"},
         "",
         {{Kind::Folder, "in/Songs", "in/Songs", false, 1, {}},
          {Kind::Folder, "in/Songs/a", "in/Songs/a", false, 1, {}},
          {Kind::Conflict, "in/Songs/a/b.osz", "in/Songs/a/b", true, 0,
           "not converted: its folder in/Songs/a/b and the song in/Songs/a overlap"}}},
        {"archives whose folders differ in letter case only: the first keeps it",
         {"B.osz", "a.OSZ", "a.osz", "b/"},
         "out",
         {{Kind::Archive, "in/Songs/B.osz", "out/B", true, 0, {}},
          {Kind::Archive, "in/Songs/a.OSZ", "out/a", true, 0, {}},
          {Kind::Conflict, "in/Songs/a.osz", "out/a", true, 0,
           "not converted: its folder out/a and that of in/Songs/a.OSZ overlap"}}},
        // By bytes "out/a b" sorts between "out/a" and "out/a/c", which still meet.
        {"a folder and what it holds, with a name between them",
         {"a b.osz", "a.osz", "a/c/y.osu"},
         "out",
         {{Kind::Folder, "in/Songs/a/c", "out/a/c", true, 1, {}},
          {Kind::Archive, "in/Songs/a b.osz", "out/a b", true, 0, {}},
          {Kind::Conflict, "in/Songs/a.osz", "out/a", true, 0,
           "not converted: its folder out/a and that of in/Songs/a/c overlap"}}},
        // Neither may overwrite the other's files; a folder without beatmaps is no song.
        {"an archive whose folder is a song's is left alone",
         {"a/x.osu", "a.osz", "c/readme.txt", "c.osz"},
         "out",
         {{Kind::Folder, "in/Songs/a", "out/a", true, 1, {}},
          {Kind::Conflict, "in/Songs/a.osz", "out/a", true, 0,
           "not converted: its folder out/a and that of in/Songs/a overlap"},
          {Kind::Archive, "in/Songs/c.osz", "out/c", true, 0, {}}}},
        {"an archive whose folder is a song's is left alone in place too",
         {"a/x.osu", "a.osz"},
         "",
         {{Kind::Folder, "in/Songs/a", "in/Songs/a", false, 1, {}},
          {Kind::Conflict, "in/Songs/a.osz", "in/Songs/a", true, 0,
           "not converted: its folder in/Songs/a is a song folder of its own"}}},
        // Links are never followed, whatever their names; only a file named .osu is a beatmap
        // and only a file named .osz an archive.
        {"what is not a song",
         {"notes/readme.txt", "empty/", "@linked", "@linked.osz", "@linked.osu", "map.osu/",
          "folder.osz/x.osu", ".osz", "x.osz.txt", "x.osu.bak", "audio.mp3"},
         "out",
         {{Kind::Folder, "in/Songs/folder.osz", "out/folder.osz", true, 1, {}}}},
        {"nothing at all", {}, "out", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SongsTest::FakeSongFiles files;
        AddUnderSongs(files, c.Paths);
        std::vector<SongTask> tasks = FindSongs(files, {"in/Songs", "Songs", c.Output});
        SettleFolders(tasks, files);
        EXPECT_EQ(tasks, c.Expected);
    }
}

// A folder below the one asked for that cannot be read, and a song folder whose name could not
// be written anew, are each one refused song; the rest are found.
TEST(SongFinderTest, RefusesFoldersItCannotReadOrName)
{
    SongsTest::FakeSongFiles files;
    AddUnderSongs(files, {"a/x.osu", "lost+found/", "trailing./y.osu", "z.osz"});
    files.FailReading("in/Songs/lost+found");
    EXPECT_EQ(FindSongs(files, {"in/Songs", "Songs", "out"}),
              (std::vector<SongTask>{{Kind::Folder, "in/Songs/a", "out/a", true, 1, {}},
                                     {Kind::Refused, "in/Songs/lost+found", {}, false, 0, "cannot read in/Songs/lost+found"},
                                     {Kind::Refused, "in/Songs/trailing.", {}, false, 0,
                                      "its folder's name is not safe to write"},
                                     {Kind::Archive, "in/Songs/z.osz", "out/z", true, 0, {}}}));
    // In place the folder keeps the name it has.
    EXPECT_EQ(FindSongs(files, {"in/Songs", "Songs", ""})[2],
              (SongTask{Kind::Folder, "in/Songs/trailing.", "in/Songs/trailing.", false, 1, {}}));
    // The folder asked for must be readable.
    files.FailReading("in/Songs");
    EXPECT_ANY_THROW(FindSongs(files, {"in/Songs", "Songs", "out"}));
}

} // namespace
