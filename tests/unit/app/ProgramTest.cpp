/*
 * Runs the whole program inside the test process on a small map and compares its status, printed
 * text and output files. Both tests run it more than once, since what they look for is state that
 * one run might leave to the next. The fixture gives each test its own folder, which holds the map
 * and whatever the runs write.
 */
#include "app/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary, so that comparisons see the exact bytes. A file that cannot be opened reads as empty
// text.
std::string Contents(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

class Program : public testing::Test {
protected:
    void SetUp() override
    {
        _Folder = fs::temp_directory_path() /
                  ("tapscribe-program-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run of the same test may have left.
        fs::remove_all(_Folder);
        fs::create_directories(_Folder);
        // The temporary stream closes at the end of this statement, so the map is fully written
        // before a run reads it.
        std::ofstream(_Folder / "a.osu", std::ios::binary)
            << "osu file format v14\n\n[General]\nAudioFilename: song.ogg\nMode: 3\n\n[Difficulty]\nCircleSize:7\n\n"
               "[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n36,192,0,1,0,0:0:0:0:\n"
               "109,192,500,128,0,1000:0:0:0:0:\n";
    }
    void TearDown() override { fs::remove_all(_Folder); }

    // The run's status, what it printed on standard output and on standard error.
    struct Outcome {
        int Status;
        std::string Out;
        std::string Errors;
    };
    Outcome Run(std::vector<std::string> arguments) const
    {
        // The program's name takes the first place, as in a real argument list.
        arguments.insert(arguments.begin(), "tapscribe");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = Tapscribe::RunProgram(arguments);
        // Also ends the capture, which must happen before the next Run can start one.
        std::string out = testing::internal::GetCapturedStdout();
        return {status, out, testing::internal::GetCapturedStderr()};
    }

    fs::path _Folder;
};

// The option descriptions are made once: a second run in one process parses as the first did,
// rather than finding every option defined twice.
TEST_F(Program, RunsAgainInTheSameProcess)
{
    const std::string input = (_Folder / "a.osu").string();
    const Outcome first = Run({input, (_Folder / "first.bmson").string()});
    const Outcome second = Run({input, (_Folder / "second.bmson").string()});
    // Fatal, since the comparisons below mean nothing if the first run failed.
    ASSERT_EQ(first.Status, 0) << first.Errors;
    EXPECT_EQ(second.Status, 0) << second.Errors;
    EXPECT_EQ(second.Out, first.Out);
    EXPECT_EQ(second.Errors, "");
    EXPECT_EQ(Contents(_Folder / "second.bmson"), Contents(_Folder / "first.bmson"));

    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(Run({"--help"}).Out, help.Out);
}

TEST_F(Program, AFailedRunLeavesNothingForTheNext)
{
    const std::string input = (_Folder / "a.osu").string();
    // Channel 10 lies just below the accepted range, so this run fails on its key map; the next
    // names none and must not inherit it.
    const Outcome failed = Run({input, (_Folder / "a.bms").string(), "--key-map", "10"});
    EXPECT_EQ(failed.Status, 1);
    EXPECT_EQ(failed.Errors, "tapscribe: [Error] Key channels should be in range [11, 19]\n");
    const Outcome after = Run({input, (_Folder / "a.bms").string()});
    EXPECT_EQ(after.Status, 0) << after.Errors;
    EXPECT_NE(Contents(_Folder / "a.bms").find("#PLAYER 1"), std::string::npos);
}

} // namespace
