/*
 * Checks the lists of sound and video names that a beatmap uses. Wavs and Bmps turn a set of
 * switches into settings and call the generator on a beatmap built in the test. Each list comes
 * back without duplicates and in byte order, and since ids are places in these lists, a change in
 * order or merging would renumber the definitions.
 */
#include "unit/converter/ConverterSupport.h"

namespace {

using namespace ConverterTest;
using Names = std::vector<std::string>;

// Everything is on by default, so a test names just the switch it turns off.
struct Switches {
    bool KeySounds = true;
    bool EventSounds = true;
    bool Bga = true;
};

Tapscribe::TscConverterSettings Settings(Switches switches)
{
    Tapscribe::TscConverterSettings settings;
    settings.UseKeySounds = switches.KeySounds;
    settings.UseEventSounds = switches.EventSounds;
    settings.UseBga = switches.Bga;
    return settings;
}

Names Wavs(const Osu::OsuBeatmap& beatmap, Switches switches = {})
{
    return Steps::GenerateWavs(Settings(switches), beatmap);
}

Names Bmps(const Osu::OsuBeatmap& beatmap, Switches switches = {})
{
    return Steps::GenerateBmps(Settings(switches), beatmap);
}

// song.ogg; key sounds b.wav, a.wav, b.wav and one without a name; a sound effect a.wav.
Osu::OsuBeatmap KeySoundsAndEffect()
{
    Osu::OsuBeatmap beatmap;
    beatmap.AudioFilename = "song.ogg";
    // The name a.wav is shared with the sound effect, so it stays in the list until both key
    // sounds and event sounds are off, while b.wav goes with the key sounds alone.
    beatmap.HitObjects = {Circle(0, 0, "b.wav"), Circle(0, 1, "a.wav"), Hold(0, 2, 3, "b.wav"), Circle(0, 4)};
    beatmap.Events = {SoundEffect(5, "a.wav")};
    return beatmap;
}

TEST(GenerateWavs, SongKeySoundsAndEffectsBySwitches)
{
    const Osu::OsuBeatmap beatmap = KeySoundsAndEffect();
    EXPECT_EQ(Wavs(beatmap), (Names{"a.wav", "b.wav", "song.ogg"}));
    EXPECT_EQ(Wavs(beatmap, {.KeySounds = false}), (Names{"a.wav", "song.ogg"}));
    EXPECT_EQ(Wavs(beatmap, {.KeySounds = false, .EventSounds = false}), (Names{"song.ogg"}));
    EXPECT_EQ(Wavs(beatmap, {.EventSounds = false}), (Names{"a.wav", "b.wav", "song.ogg"}));
}

TEST(GenerateWavs, SongAloneAndEmptySongName)
{
    Osu::OsuBeatmap beatmap;
    beatmap.AudioFilename = "song.mp3";
    EXPECT_EQ(Wavs(beatmap), (Names{"song.mp3"}));
    EXPECT_TRUE(Bmps(beatmap).empty());

    // An empty song name still takes an entry, sorted first, unlike a hit object without a sound,
    // which adds none.
    beatmap.AudioFilename = "";
    beatmap.HitObjects = {Circle(0, 0, "a.wav")};
    EXPECT_EQ(Wavs(beatmap), (Names{"", "a.wav"}));
}

TEST(GenerateWavs, ByteOrder)
{
    Osu::OsuBeatmap beatmap;
    beatmap.AudioFilename = "a.wav";
    beatmap.HitObjects = {Circle(0, 0, "\xC3\xA9.wav"), Circle(0, 1, "z.wav"), Circle(0, 2, "A.wav"),
                          Circle(0, 3, "a")};
    beatmap.Events = {SoundEffect(0, "A.wav")};
    // Case-sensitive, a prefix first, bytes above 0x7F after every ASCII letter.
    EXPECT_EQ(Wavs(beatmap), (Names{"A.wav", "a", "a.wav", "z.wav", "\xC3\xA9.wav"}));
}

TEST(GenerateWavs, EventsOtherThanSoundEffectsAddNothing)
{
    Osu::OsuBeatmap beatmap;
    beatmap.AudioFilename = "song.mp3";
    // The sound effect repeats the song's name and must merge with it; the image and the video
    // belong to no sound list.
    beatmap.Events = {Background("bg.jpg"), Video(0, "intro.avi"), SoundEffect(0, "song.mp3")};
    EXPECT_EQ(Wavs(beatmap), (Names{"song.mp3"}));
}

TEST(GenerateBmps, VideosOnly)
{
    Osu::OsuBeatmap beatmap;
    // The repeated b.avi and the late a.avi show that duplicates merge and that the order comes
    // from the names, not from the event times.
    beatmap.Events = {Background("bg.jpg"), Video(0, "b.avi"), SoundEffect(0, "s.wav"), Video(9, "a.avi"),
                      Video(10, "b.avi")};
    EXPECT_EQ(Bmps(beatmap), (Names{"a.avi", "b.avi"}));
    EXPECT_TRUE(Bmps(beatmap, {.Bga = false}).empty());
}

TEST(GenerateWavs, ManyDistinctNamesInReverseOrder)
{
    Osu::OsuBeatmap beatmap;
    beatmap.AudioFilename = "song.mp3";
    // Starting the numbers at 100000 keeps them all six digits long, so byte order equals number
    // order. The 20000 key sounds fill places 0 to 19999, and the song comes last because "s"
    // sorts after "k".
    for (int i = 19999; i >= 0; --i)
        beatmap.HitObjects.push_back(Circle(0, i, "k" + std::to_string(100000 + i) + ".wav"));
    const Names wavs = Wavs(beatmap);
    ASSERT_EQ(wavs.size(), 20001u);
    EXPECT_EQ(wavs.front(), "k100000.wav");
    EXPECT_EQ(wavs[19999], "k119999.wav");
    EXPECT_EQ(wavs.back(), "song.mp3");
}

} // namespace
