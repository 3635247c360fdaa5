#include "songs/SongPreviews.h"

#include "audio/VorbisWriter.h"
#include "unit/songs/FakeSongFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tapscribe::Songs;

namespace {

// An Ogg Vorbis file of no sound with the comment given, and with the digest of its audio
// where it is to be ours (as audio/PreviewClip writes a clip).
std::string OggWith(const std::string& comment, bool digested)
{
    std::string bytes;
    Audio::VorbisWriter writer(8000, 1, 0.1F, {comment}, [&](std::string_view piece) { bytes += piece; });
    writer.Finish([&](const Audio::PacketDigest& audio) {
        return digested ? std::vector<std::string>{"TAPSCRIBE_AUDIO=" + audio.Text()} : std::vector<std::string>{};
    });
    return bytes;
}

struct Named {
    const char* Audio;
    std::int32_t Time;
    std::string Expected;
};

TEST(SongPreviewsTest, OnePreviewPerAudioFilePassingTheSongsOwnFiles)
{
    const struct {
        const char* Name;
        std::vector<std::string> Files; // of the song, besides its audio
        bool Enabled;
        std::vector<Named> Maps;
        std::vector<std::int32_t> Times; // of the previews planned, in order
    } cases[] = {
        {"one file in any case, the first map's time",
         {},
         true,
         {{"audio.mp3", 1000, "preview.ogg"}, {"AUDIO.MP3", 2000, "preview.ogg"}, {"sub\\b.ogg", 5, "preview2.ogg"}},
         {1000, 5}},
        {"missing and unsafe files have none",
         {},
         true,
         {{"gone.mp3", 0, ""}, {"../audio.mp3", 0, ""}, {"", 0, ""}, {"audio.mp3", -1, "preview.ogg"}},
         {-1}},
        {"off", {}, false, {{"audio.mp3", 0, ""}}, {}},
        {"a preview of the song's own is passed over",
         {"Preview.ogg", "preview2.ogg"},
         true,
         {{"audio.mp3", 0, "preview3.ogg"}},
         {0}},
        {"a preview made here is made again", {"preview.ogg=ours"}, true, {{"audio.mp3", 0, "preview.ogg"}}, {0}},
        // Any tagger writes a comment: without the digest of its own audio, the file is the song's.
        {"a file tagged as a preview is the song's",
         {"preview.ogg=tagged"},
         true,
         {{"audio.mp3", 0, "preview2.ogg"}},
         {0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        SongsTest::FakeSongFiles files;
        files.AddFile("song/audio.mp3", "sound");
        files.AddFile("song/sub/b.ogg", "sound");
        for (const std::string& file : row.Files) {
            const bool ours = file.ends_with("=ours");
            const bool tagged = ours || file.ends_with("=tagged");
            files.AddFile("song/" + file.substr(0, file.find('=')),
                          OggWith(tagged ? "TAPSCRIBE_PREVIEW=2 0 5 0 a.mp3" : "TITLE=x", ours));
        }
        FolderSource source(files, "song");
        const EntryIndex index = IndexEntries(source.Entries());
        SongPreviews previews(source, index, row.Enabled);
        for (const Named& map : row.Maps)
            EXPECT_EQ(previews.NameFor(map.Audio, map.Time), map.Expected) << map.Audio;
        std::vector<std::int32_t> times;
        for (const PlannedPreview& planned : previews.Planned())
            times.push_back(planned.PreviewTime);
        EXPECT_EQ(times, row.Times);
    }
}

// Which file, its bytes and the time: two files of one size and date have keys of their own.
TEST(SongPreviewsTest, TheKeyTellsTheAudioByNameAndBytesAndTheTime)
{
    const std::string key = PreviewKey("a.mp3", 0x1234, 3000000, 0);
    EXPECT_EQ(key, PreviewKey("a.mp3", 0x1234, 3000000, 0));
    for (const std::string& other : {PreviewKey("b.mp3", 0x1234, 3000000, 0), PreviewKey("a.mp3", 0x1235, 3000000, 0),
                                     PreviewKey("a.mp3", 0x1234, 3000001, 0), PreviewKey("a.mp3", 0x1234, 3000000, 1)})
        EXPECT_NE(key, other);
}

} // namespace
