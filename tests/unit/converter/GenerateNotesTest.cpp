/*
 * Checks how timing points, the song, events and hit objects become one list of notes in time
 * order. Each note carries a channel, an id that is its place in the sorted tempo, sound or
 * picture list counted from 1, and its origin with the index in the source list. Seeing copies
 * these fields so that whole lists can be compared and printed. Fixed lists pin down small cases,
 * a generated beatmap checks the order at scale, and the rest covers switches, key maps and ids
 * out of range. Some tests pass the name lists in directly, to control an id's exact value.
 */
#include "bms/BmsException.h"
#include "converter/TscException.h"
#include "unit/converter/ConverterSupport.h"

#include <cstdio>
#include <algorithm>
#include <limits>
#include <tuple>

namespace {

using namespace ConverterTest;

// The place in this list is the column. The jump from 15 to 18 means a channel can't be computed
// as 11 plus the column; it has to be looked up.
const std::vector<std::uint8_t> SevenKeys = {11, 12, 13, 14, 15, 18, 19};

// What a note says, without Position (its storage holds Time here).
struct Seen {
    std::uint8_t Channel;
    std::uint16_t Id;
    std::int32_t Time;
    Origin From;
    std::uint64_t Index;

    // Compares all five fields, so a note with the right time but the wrong source still fails a
    // test.
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& s)
    {
        // The channel is widened to int because a stream prints an 8-bit integer as a character.
        return out << "{ch " << int{s.Channel} << ", id " << s.Id << ", t " << s.Time << ", origin "
                   << static_cast<int>(s.From) << ", index " << s.Index << "}";
    }
};

std::vector<Seen> Seeing(const std::vector<Note>& notes)
{
    std::vector<Seen> seen;
    for (const Note& note : notes)
        seen.push_back({note.Channel, note.Id.Value, note.Time, note.Origin, note.Index});
    return seen;
}

Tapscribe::TscConverterSettings SevenKeySettings()
{
    return KeySettings(SevenKeys);
}

Osu::OsuBeatmap SevenKeyMap()
{
    return KeysAt120(7);
}

// The song comes from no list, so its note carries the largest index instead of a place. This also
// tells it apart from the other notes of event origin.
const std::uint64_t NoPlace = std::numeric_limits<std::uint64_t>::max();
// 35 * 36 + 35 = 1295, the highest two-digit id. Hit objects without a key sound carry it.
constexpr std::uint16_t ZZ = 1295;

TEST(GenerateNotes, ColumnOfX)
{
    // The column is X * 7 / 512, rounded down: 73 gives 511 / 512, column 0, and 74 gives 518 /
    // 512, column 1. From 512 on the quotient reaches 7, one past the last entry of the key map,
    // so it is held at column 6.
    const struct {
        std::uint16_t X;
        std::uint8_t Channel;
    } cases[] = {
        {0, 11}, {36, 11}, {73, 11}, {74, 12}, {256, 14}, {511, 19},
        // Beyond the playfield: the last column, never past the key map.
        {512, 19}, {1000, 19}, {65535, 19},
    };
    for (const auto& c : cases) {
        Osu::OsuBeatmap beatmap = SevenKeyMap();
        beatmap.HitObjects = {Circle(c.X, 100)};
        const auto notes = Steps::GenerateNotes(SevenKeySettings(), beatmap);
        // The tempo and the song add a note each. The circle is last because it lies at 100 ms.
        ASSERT_EQ(notes.size(), 3u);
        EXPECT_EQ(notes.back().Channel, c.Channel) << "X " << c.X;
    }
}

TEST(GenerateNotes, AllGroupsInTimeOrder)
{
    Osu::OsuBeatmap beatmap = SevenKeyMap();
    beatmap.AudioLeadIn = 1500;
    beatmap.TimingPoints = {Uninherited(-20, 500), Inherited(3000, -50)};
    beatmap.Events = {Background("bg.jpg"), SoundEffect(2500, "hit.wav"), Video(-500, "intro.avi")};
    // The hold gives two notes on channel 51, which is its column's channel 11 plus 40, both with
    // the same index. The circle at 1200 has no sound and falls between them, so a hold's two
    // notes can't simply be kept together.
    beatmap.HitObjects = {Hold(0, 1000, 1500, "hit.wav"), Circle(511, 1200), Circle(256, 2000, "k.wav")};
    const auto notes = Steps::GenerateNotes(SevenKeySettings(), beatmap);
    // Tempos [120, 240]; sounds hit.wav, k.wav, song.ogg; pictures intro.avi.
    EXPECT_EQ(Seeing(notes), (std::vector<Seen>{
                                 {4, 1, -500, Origin::Event, 2},
                                 {8, 1, -20, Origin::TimingPoint, 0},
                                 {1, 3, 0, Origin::Event, NoPlace}, // the song starts at 0, not at the lead-in
                                 {51, 1, 1000, Origin::HitObject, 0},
                                 {19, ZZ, 1200, Origin::HitObject, 1},
                                 {51, 1, 1500, Origin::HitObject, 0},
                                 {14, 2, 2000, Origin::HitObject, 2},
                                 {1, 1, 2500, Origin::Event, 1},
                                 {8, 2, 3000, Origin::TimingPoint, 1},
                             }));
}

TEST(GenerateNotes, EqualTimesKeepGroupAndListOrder)
{
    Osu::OsuBeatmap beatmap = SevenKeyMap();
    // The inherited point doubles the 240 BPM of the point just before it, not the 120 of the
    // first, which gives 480 and id 3.
    beatmap.TimingPoints = {Uninherited(0, 500), Uninherited(0, 250), Inherited(0, -50)};
    // b.wav is listed first but sorts second among the sounds, so ids 2 and 1 in the expected list
    // show that ties follow the list order and not the id.
    beatmap.Events = {SoundEffect(0, "b.wav"), SoundEffect(0, "a.wav"), Video(0, "v.avi")};
    // The hold has no length, so its two notes tie with each other as well. They are equal in all
    // the fields compared here.
    beatmap.HitObjects = {Circle(0, 0), Hold(0, 0, 0), Circle(256, 0)};
    const auto notes = Steps::GenerateNotes(SevenKeySettings(), beatmap);
    // Tempos [120, 240, 480]; sounds a.wav, b.wav, song.ogg.
    EXPECT_EQ(Seeing(notes), (std::vector<Seen>{
                                 {8, 1, 0, Origin::TimingPoint, 0},
                                 {8, 2, 0, Origin::TimingPoint, 1},
                                 {8, 3, 0, Origin::TimingPoint, 2},
                                 {1, 3, 0, Origin::Event, NoPlace},
                                 {1, 2, 0, Origin::Event, 0},
                                 {1, 1, 0, Origin::Event, 1},
                                 {4, 1, 0, Origin::Event, 2},
                                 {11, ZZ, 0, Origin::HitObject, 0},
                                 {51, ZZ, 0, Origin::HitObject, 1}, // a hold's end before its start
                                 {51, ZZ, 0, Origin::HitObject, 1},
                                 {14, ZZ, 0, Origin::HitObject, 2},
                             }));
}

// Enough notes of one time that an unstable sort would reorder them.
TEST(GenerateNotes, ManyNotesOfOneTimeKeepTheirOrder)
{
    Osu::OsuBeatmap beatmap = SevenKeyMap();
    for (int i = 0; i < 300; ++i)
        beatmap.HitObjects.push_back(Circle(static_cast<std::uint16_t>(i * 73 % 512), (i % 3) * 100));
    const auto notes = Steps::GenerateNotes(SevenKeySettings(), beatmap);
    ASSERT_EQ(notes.size(), 302u);
    // The first two notes are the tempo and the song. The comparison starts with the first pair of
    // hit objects, because the song's index is the largest possible and would not be below the
    // next one.
    for (std::size_t i = 3; i < notes.size(); ++i) {
        ASSERT_LE(notes[i - 1].Time, notes[i].Time);
        if (notes[i - 1].Time == notes[i].Time) {
            EXPECT_LT(notes[i - 1].Index, notes[i].Index) << i;
        }
    }
}

// Notes must come out as a stable sort by time of the list order would give them: by time,
// then tempos, the song, events and hit objects, each list in its own order, a hold's end
// before its start. Checked on beatmaps with many equal times, holds of every length, and
// the hit-object lists a sort has to reorder.
TEST(GenerateNotes, OrderOfAStableSortByTime)
{
    const struct {
        const char* Name;
        bool ObjectsInTimeOrder;
        // The hold's length is this plus 0 to 39 ms. With -30 it runs from -30 to 9, so the end
        // can come before the start, at the same time or after it.
        int ShortestHold; // ms from start to end; negative ends before it starts
    } cases[] = {
        {"objects in time order", true, 0},
        {"a hold ends before it starts", true, -30},
        {"objects out of time order", false, 0},
        {"out of order and reversed holds", false, -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fixed seed makes each run and each row draw the same way. The expected values below
        // are worked out from the finished beatmap, so changing the seed needs no other edit.
        std::uint32_t seed = 12345;
        const auto next = [&seed](int bound) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after short periods, so they are
            // shifted away before the remainder is taken. The unsigned arithmetic wraps by
            // definition.
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(bound));
        };
        Osu::OsuBeatmap beatmap = SevenKeyMap();
        for (int i = 0; i < 40; ++i)
            beatmap.TimingPoints.push_back(next(2) ? Uninherited(next(200), 300 + next(3) * 100)
                                                   : Inherited(next(200), -100));
        for (int i = 0; i < 40; ++i)
            beatmap.Events.push_back(SoundEffect(next(200), next(2) ? "a.wav" : "b.wav"));
        std::int32_t time = 0;
        for (int i = 0; i < 3000; ++i) {
            // next(3) / 2 is 0, 0 or 1, so in the ordered rows about two objects in three share
            // the time of the one before. The other rows draw freely from 0 to 1999.
            time = c.ObjectsInTimeOrder ? time + next(3) / 2 : next(2000);
            const auto x = static_cast<std::uint16_t>(next(512));
            if (next(3) == 0)
                beatmap.HitObjects.push_back(Hold(x, time, time + c.ShortestHold + next(40), next(2) ? "k.wav" : ""));
            else
                beatmap.HitObjects.push_back(Circle(x, time, next(2) ? "k.wav" : ""));
        }

        const auto notes = Steps::GenerateNotes(SevenKeySettings(), beatmap);

        const auto listOrder = [](const Note& n) {
            // Groups at one time rank as tempos 0, song 1, events 2 and hit objects 3. The song is
            // picked out by its missing place. The last branch maps an origin value of 0 to 0 and
            // of 2 to 3, which leaves room for the two event ranks in between.
            const int group = n.Origin == Origin::Event && n.Index == NoPlace ? 1
                : n.Origin == Origin::Event                                  ? 2
                                                                             : static_cast<int>(n.Origin) * 3 / 2;
            return std::tuple(n.Time, group, n.Index);
        };
        for (std::size_t i = 1; i < notes.size(); ++i)
            ASSERT_LE(listOrder(notes[i - 1]), listOrder(notes[i])) << "at " << i;
        // Every object's notes are there once: a hold's at its end time and its start time.
        std::vector<std::vector<std::int32_t>> timesOf(beatmap.HitObjects.size());
        for (const Note& note : notes)
            if (note.Origin == Origin::HitObject)
                timesOf[note.Index].push_back(note.Time);
        for (std::size_t place = 0; place < beatmap.HitObjects.size(); ++place) {
            const auto& object = *beatmap.HitObjects[place];
            std::vector<std::int32_t> expected = {object.Time};
            if (const auto* hold = dynamic_cast<const Osu::OsuHold*>(&object))
                expected.push_back(hold->EndTime);
            // The notes were gathered in time order, while a reversed hold lists its start first,
            // so the expected times need sorting too.
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(timesOf[place], expected) << "object " << place;
        }
        // The 1 is the song. Timing points, sound effects and hit objects give one note each, and
        // a hold adds a second.
        EXPECT_EQ(notes.size(), 1 + beatmap.TimingPoints.size() + beatmap.Events.size() +
                                    beatmap.HitObjects.size() + std::count_if(beatmap.HitObjects.begin(),
                                    beatmap.HitObjects.end(), [](const auto& o) {
                                        return dynamic_cast<const Osu::OsuHold*>(o.get()) != nullptr;
                                    }));
    }
}

TEST(GenerateNotes, SwitchesLeaveNotesOut)
{
    Osu::OsuBeatmap beatmap = SevenKeyMap();
    beatmap.TimingPoints = {Uninherited(0, 500), Inherited(10, -50), Uninherited(20, 400)};
    beatmap.Events = {Background("bg.jpg"), SoundEffect(30, "s.wav"), Video(40, "v.avi")};
    beatmap.HitObjects = {Circle(0, 50, "k.wav")};
    const struct {
        const char* Name;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own change to the settings.
        void (*Change)(Tapscribe::TscConverterSettings&);
        std::vector<Seen> Expected;
    } cases[] = {
        {"no timing points",
         [](auto& s) {
             s.UseTimingPoints = false;
             s.Bpm = 120;
         },
         {{1, 3, 0, Origin::Event, NoPlace},
          {1, 2, 30, Origin::Event, 1},
          {4, 1, 40, Origin::Event, 2},
          {11, 1, 50, Origin::HitObject, 0}}},
        // The tempo index still counts the skipped inherited point.
        {"no inherited points",
         [](auto& s) { s.UseInheritedTimingPoints = false; },
         {{8, 1, 0, Origin::TimingPoint, 0},
          {1, 3, 0, Origin::Event, NoPlace},
          {8, 2, 20, Origin::TimingPoint, 2},
          {1, 2, 30, Origin::Event, 1},
          {4, 1, 40, Origin::Event, 2},
          {11, 1, 50, Origin::HitObject, 0}}},
        {"no event sounds, no video, no key sounds",
         [](auto& s) { s.UseEventSounds = s.UseBga = s.UseKeySounds = false; },
         {{8, 1, 0, Origin::TimingPoint, 0},
          {1, 1, 0, Origin::Event, NoPlace},
          {8, 3, 10, Origin::TimingPoint, 1},
          {8, 2, 20, Origin::TimingPoint, 2},
          {11, ZZ, 50, Origin::HitObject, 0}}},
    };
    for (const auto& c : cases) {
        Tapscribe::TscConverterSettings settings = SevenKeySettings();
        c.Change(settings);
        EXPECT_EQ(Seeing(Steps::GenerateNotes(settings, beatmap)), c.Expected) << c.Name;
    }
}

TEST(GenerateNotes, SongAloneWithoutTimingPoints)
{
    Tapscribe::TscConverterSettings settings;
    settings.UseTimingPoints = false;
    settings.Bpm = 120;
    Osu::OsuBeatmap beatmap;
    // The lead-in must not move the song, whose note stays at 0.
    beatmap.AudioLeadIn = 2000;
    EXPECT_EQ(Seeing(Steps::GenerateNotes(settings, beatmap)),
              (std::vector<Seen>{{1, 1, 0, Origin::Event, NoPlace}}));
}

TEST(GenerateNotes, KeyMapMustFitTheKeyCount)
{
    const std::string mismatch = "in " + NotesSignature + ": Key map size mismatched";
    const std::string noKeys = "in " + NotesSignature + ": Key count must be at least 1";
    // The size is compared first, even when there are no hit objects. An empty map with a count of
    // 0 passes that comparison and fails on the key count only once a hit object needs a column.
    const struct {
        std::uint8_t KeyCount;
        std::vector<std::uint8_t> KeyMap;
        bool WithHitObject;
        std::string Message;
    } cases[] = {
        {4, SevenKeys, false, mismatch},
        {4, SevenKeys, true, mismatch},
        {0, SevenKeys, false, mismatch},
        {7, {}, true, mismatch},
        {0, {}, true, noKeys},
    };
    for (const auto& c : cases) {
        Osu::OsuBeatmap beatmap = SevenKeyMap();
        if (c.WithHitObject)
            beatmap.HitObjects = {Circle(0, 0)};
        Tapscribe::TscConverterSettings settings = KeySettings(c.KeyMap);
        // Set after KeySettings so that a row can pair a count with a map of a different size.
        settings.KeyCount = c.KeyCount;
        ExpectMessage<Tapscribe::TscException>([&] { Steps::GenerateNotes(settings, beatmap); }, c.Message);
    }
}

TEST(GenerateNotes, NoKeysWithoutHitObjectsIsFine)
{
    Osu::OsuBeatmap beatmap = SevenKeyMap();
    Tapscribe::TscConverterSettings settings = KeySettings({});
    // The two notes are the tempo and the song; no column is worked out, so a key count of 0 does
    // no harm.
    EXPECT_EQ(Steps::GenerateNotes(settings, beatmap).size(), 2u);
}

// Names w0000.wav, w0001.wav, ...: already in byte order.
std::vector<std::string> NumberedNames(std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        char name[32];
        // Padding to six digits keeps byte order equal to number order, as in a sorted sound list:
        // place 1295 is w001295.wav and sorts after w000999.wav.
        std::snprintf(name, sizeof name, "w%06zu.wav", i);
        names.push_back(name);
    }
    return names;
}

TEST(GenerateNotes, IdsAreListPlacesCountedFromOne)
{
    const std::vector<std::string> wavs = NumberedNames(1295);
    Osu::OsuBeatmap beatmap = SevenKeyMap();
    beatmap.AudioFilename = wavs[0];
    // The same name as separate texts, and names alternating.
    beatmap.HitObjects = {Circle(0, 0, wavs[1294]), Circle(0, 1, wavs[1294]), Circle(0, 2, wavs[35]),
                          Circle(0, 3, wavs[1294]), Circle(0, 4, "")};
    const auto notes = Steps::GenerateNotes(SevenKeySettings(), beatmap, {120}, wavs, {});
    std::vector<std::string> ids;
    for (const Note& note : notes)
        ids.push_back(note.Id.ToString());
    // "ZZ" is both the 1295th sound and a key without a sound.
    EXPECT_EQ(ids, (std::vector<std::string>{"01", "01", "ZZ", "ZZ", "10", "ZZ", "ZZ"}));
}

TEST(GenerateNotes, TooManyDefinitionsNameTheTrueNumber)
{
    // A list longer than the id range is accepted as such; what throws is a note that uses a name
    // beyond it.
    const std::vector<std::string> wavs = NumberedNames(70000);
    // The number reported is the place plus 1, before any narrowing to 16 bits. At place 65536 it
    // is 65537, which would wrap to 1 and quietly play the first sound.
    const struct {
        const char* Name;
        std::string Sample;
        std::string Given;
    } cases[] = {
        {"first number past ZZ", wavs[1295], "1296"},
        {"would wrap to 0", wavs[65535], "65536"},
        {"would wrap to the valid id 01", wavs[65536], "65537"},
        {"would wrap to 4464", wavs[69999], "70000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Osu::OsuBeatmap beatmap = SevenKeyMap();
        beatmap.AudioFilename = wavs[0];
        // The song and the first circle have valid ids, 1 and 2, so the second circle is the one
        // that throws.
        beatmap.HitObjects = {Circle(0, 0, wavs[1]), Circle(0, 1, c.Sample)};
        ExpectMessage<Bms::BmsException>([&] { Steps::GenerateNotes(SevenKeySettings(), beatmap, {120}, wavs, {}); },
                                         ReferenceIdRange(c.Given));
    }
}

TEST(GenerateNotes, TooManyTemposFailBeforeTheKeyMap)
{
    Osu::OsuBeatmap beatmap = SevenKeyMap();
    // The map brings a tempo of its own, which would add to the 1296 made here.
    beatmap.TimingPoints.clear();
    for (int i = 0; i < 1296; ++i)
        beatmap.TimingPoints.push_back(Uninherited(i, 100.0 + i));
    Tapscribe::TscConverterSettings settings = KeySettings({}); // key map empty: would mismatch
    settings.KeyCount = 7;
    // The first point has the fastest tempo, the last place of the table: number 1296.
    ExpectMessage<Bms::BmsException>([&] { Steps::GenerateNotes(settings, beatmap); }, ReferenceIdRange("1296"));
}

} // namespace
