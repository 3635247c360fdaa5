#include "app/CommandLine.h"
#include "platform/Platform.h"
#include "converter/ConversionSettings.h"
#include "converter/TscException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds the program's name in front, so that the tests list only the real arguments. The list is
// taken by value because it is changed here.
Tapscribe::CommandLine Parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "tapscribe");
    return Tapscribe::ParseCommandLine(arguments);
}

// Takes both steps, parsing and resolving, so an exception from either reaches the caller. The key
// count is that of the map being converted; the tests vary it only where the key map depends on
// it.
Tapscribe::TscConverterSettings Settings(std::vector<std::string> arguments, std::uint8_t keyCount = 7)
{
    return Tapscribe::MakeSettings(Parse(std::move(arguments)).Conversion, keyCount);
}

TEST(Settings, DefaultsOfAPlainRun)
{
    const auto settings = Settings({"a.osu"});
    EXPECT_EQ(settings.Bpm, 0.0);
    EXPECT_EQ(settings.Meter, 4);
    EXPECT_EQ(settings.MaxGridSize, 192);
    EXPECT_EQ(settings.Offset, 0.5); // the option's default, not the record's 0
    EXPECT_TRUE(settings.UseTimingPoints && settings.UseInheritedTimingPoints && settings.UseEventSounds &&
                settings.UseKeySounds && settings.UseBga);
    // The default layout for 7 keys goes from 15 straight to 18.
    EXPECT_EQ(settings.KeyMap, (std::vector<std::uint8_t>{11, 12, 13, 14, 15, 18, 19}));
}

TEST(Settings, KeyMapChoices)
{
    using Map = std::vector<std::uint8_t>;
    // The first row shows that positionals after the input and output files form the key map; the
    // second that repeated -m options add up, 11 12 and then 13 giving three channels.
    const struct {
        std::vector<std::string> Arguments;
        // Chooses the layout when no channels are named. A named map need not match it: 11 and 19
        // are taken as they are for 7 keys.
        std::uint8_t KeyCount;
        Map Expected;
    } cases[] = {
        {{"a.osu", "b.bms", "16", "11", "12", "13", "14", "15", "18"}, 7, {16, 11, 12, 13, 14, 15, 18}},
        {{"a.osu", "-m", "11", "12", "-m", "13"}, 3, {11, 12, 13}},
        {{"a.osu", "--key-map", "11", "19"}, 7, {11, 19}},
        {{"a.osu", "--key-map-o2mania"}, 7, {16, 11, 12, 13, 14, 15, 18}},
        {{"a.osu", "--key-map-default"}, 7, {11, 12, 13, 14, 15, 18, 19}},
        // Without a layout for the key count both presets are empty, so they do not conflict.
        {{"a.osu", "--key-map-o2mania", "--key-map-default"}, 4, {}},
        {{"a.osu"}, 4, {}},
        // For players a .bms takes the layout of its key count unless a key map is named.
        {{"a.osu", "--for-players"}, 4, {11, 12, 13, 14}},
        {{"a.osu", "--for-players", "-m", "12", "11"}, 2, {12, 11}},
        {{"a.osu", "--for-players", "--key-map-o2mania"}, 7, {16, 11, 12, 13, 14, 15, 18}},
        {{"a.osu", "--for-players", "--key-map-o2mania"}, 4, {11, 12, 13, 14}}, // the preset has no 4 keys
        {{"a.osu", "--for-players", "--key-map-default"}, 4, {}},
    };
    // The printed channels identify a failing row, as several rows share their last argument.
    for (const auto& c : cases)
        EXPECT_EQ(Settings(c.Arguments, c.KeyCount).KeyMap, c.Expected) << c.Arguments.back();
}

TEST(Settings, ValuesThatAreAccepted)
{
    // 1 and 255 are the ends of the accepted range; the table of rejected values has their
    // neighbours, 0 and 256.
    EXPECT_EQ(Settings({"a.osu", "--max-grid-size", "1"}).MaxGridSize, 1);
    EXPECT_EQ(Settings({"a.osu", "--max-grid-size", "255"}).MaxGridSize, 255);
    EXPECT_EQ(Settings({"a.osu", "--offset", "2.5"}).Offset, 2.5);
    EXPECT_EQ(Settings({"a.osu", "--offset", "-1"}).Offset, -1.0);
    // Without --no-timing-points, --bpm and --meter are not read at all.
    const auto ignored = Settings({"a.osu", "--bpm", "-5", "--meter", "0"});
    // The defaults of a plain run come back, although -5 and 0 were given.
    EXPECT_EQ(ignored.Bpm, 0.0);
    EXPECT_EQ(ignored.Meter, 4);
    const auto fixed = Settings({"a.osu", "--no-timing-points", "--bpm", "150", "--meter", "255"});
    EXPECT_FALSE(fixed.UseTimingPoints);
    EXPECT_EQ(fixed.Bpm, 150.0);
    // The largest meter accepted; 256 is among the rejected values.
    EXPECT_EQ(fixed.Meter, 255);
    const auto switches = Settings({"a.osu", "--no-bga", "--no-event-sounds", "--no-inherited-timing-points",
                                    "--no-key-sounds"});
    // One expectation for four switches: it fails if any of them is still on.
    EXPECT_FALSE(switches.UseBga || switches.UseEventSounds || switches.UseInheritedTimingPoints ||
                 switches.UseKeySounds);
    // Turning off the inherited lines must leave the others in use.
    EXPECT_TRUE(switches.UseTimingPoints);
}

TEST(Settings, RejectedValuesInTheOrderTheyAreTested)
{
    // Rows with two bad values pin down which is reported first. For the tempo the order shows in
    // single values too: inf passes the test against 0 and meets the one for finite numbers, while
    // nan gets the "greater than 0" message, which a plain "bpm <= 0" would not give, as nan
    // compares false.
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } cases[] = {
        {{"a.osu", "--key-map", "10"}, "Key channels should be in range [11, 19]"},
        {{"a.osu", "--key-map", "20"}, "Key channels should be in range [11, 19]"},
        {{"a.osu", "--key-map", "11", "--key-map-o2mania"}, "Key maps are in conflict."},
        {{"a.osu", "--key-map-o2mania", "--key-map-default"}, "Key maps are in conflict."},
        {{"a.osu", "--key-map", "11", "--key-map-default"}, "Key maps are in conflict."},
        {{"a.osu", "--max-grid-size", "0"}, "Maximum grid partition size should be in range [1, 255]"},
        {{"a.osu", "--max-grid-size", "256"}, "Maximum grid partition size should be in range [1, 255]"},
        {{"a.osu", "--no-timing-points"}, "BPM must be provided if --no-timing-points is set"},
        {{"a.osu", "--no-timing-points", "--bpm", "0"}, "BPM value must be greater than 0"},
        {{"a.osu", "--no-timing-points", "--bpm", "-inf"}, "BPM value must be greater than 0"},
        {{"a.osu", "--no-timing-points", "--bpm", "nan"}, "BPM value must be greater than 0"},
        {{"a.osu", "--no-timing-points", "--bpm", "inf"}, "BPM value must be a finite number"},
        {{"a.osu", "--no-timing-points", "--bpm", "120", "--meter", "0"}, "Meter value must be greater than 0"},
        {{"a.osu", "--no-timing-points", "--bpm", "120", "--meter", "256"}, "Meter value must be in range [1, 255]"},
        {{"a.osu", "--offset", "inf"}, "Offset value must be a finite number"},
        {{"a.osu", "--offset", "nan"}, "Offset value must be a finite number"},
        // The grid size is tested before the tempo, the tempo before the offset.
        {{"a.osu", "--max-grid-size", "0", "--no-timing-points"}, "Maximum grid partition size should be in range [1, 255]"},
        {{"a.osu", "--no-timing-points", "--offset", "nan"}, "BPM must be provided if --no-timing-points is set"},
    };
    for (const auto& c : cases) {
        try {
            Settings(c.Arguments);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and ends the test as a failure, leaving the remaining rows untried.
            ADD_FAILURE() << "accepted: " << c.Message;
        } catch (const Tapscribe::TscException& error) {
            EXPECT_EQ(error.Message, c.Message);
        }
    }
}

// A slash can begin an option just as a dash does, with its value apart or attached: "/m 11" and
// "/m11" both give channel 11. These forms hold on every platform, as nothing here is skipped.
TEST(CommandLine, SlashOptionsAndTheEndOfOptions)
{
    EXPECT_EQ(Parse({"a.osu", "/m", "11"}).Conversion.KeyMap, std::vector<int>{11});
    EXPECT_EQ(Parse({"a.osu", "/m", "11", "12", "13"}).Conversion.KeyMap,
              (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(Parse({"a.osu", "/m11"}).Conversion.KeyMap, std::vector<int>{11});
    EXPECT_EQ(Parse({"/v"}).Version, true);
    // After "--" the same "/v" that asked for the version above is an input file. value_or turns a
    // missing file into an empty string, so the comparison fails instead of reading an empty
    // optional.
    EXPECT_EQ(Parse({"--", "/v"}).InputFile.value_or(""), "/v");
    EXPECT_EQ(Parse({"--", "-v.osu"}).InputFile.value_or(""), "-v.osu");
    // As the value of an option, a word that begins with a slash is not taken for an option
    // itself.
    EXPECT_EQ(Parse({"a.osu", "--output-file", "/tmp/o.bms"}).OutputFile.value_or(""), "/tmp/o.bms");
}

// Runs on every platform, so a drive letter or a leading double backslash must give a positional
// everywhere. The backslashes are doubled only for the literal: the first path reads C:\Songs\1
// a\a.osu.
TEST(CommandLine, WindowsPathsArePositional)
{
    const auto paths = Parse({"C:\\Songs\\1 a\\a.osu", "D:/out/b.bms"});
    EXPECT_EQ(paths.InputFile.value_or(""), "C:\\Songs\\1 a\\a.osu");
    EXPECT_EQ(paths.OutputFile.value_or(""), "D:/out/b.bms");
    EXPECT_EQ(Parse({"\\\\server\\share\\c.osu"}).InputFile.value_or(""), "\\\\server\\share\\c.osu");
}

TEST(CommandLine, AbsolutePathsArePositionalWhileSlashOptionsStayOptions)
{
    // Leaves the test at once where a leading slash does not begin a path.
    if (!Tapscribe::Platform::SlashBeginsPath)
        GTEST_SKIP() << "a path that begins with \"/\" is POSIX's; on Windows \"/m...\" is the option";
    // "/mnt/x.bms" begins with the same two characters as the option "/m", yet must be read as the
    // output file, while "/m11" in the test above stays an option.
    const auto paths = Parse({"/home/me/song.osu", "/mnt/x.bms"});
    EXPECT_EQ(paths.InputFile.value_or(""), "/home/me/song.osu");
    EXPECT_EQ(paths.OutputFile.value_or(""), "/mnt/x.bms");
    // A path with no second slash must be recognised too.
    EXPECT_EQ(Parse({"/x.osu"}).InputFile.value_or(""), "/x.osu");
}

} // namespace
