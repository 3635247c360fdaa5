// The chart file on Windows: text mode, Unicode names, and a replace that the system can refuse.
// Built into the Windows unit tests only.
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "converter/TscException.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using Tapscribe::OutputFile;
using Tapscribe::TscException;

// A fresh folder of the test's own, named in Japanese, removed afterwards. Each test has its
// own name in it: CTest runs the tests in parallel, and one's clean-up must not take another's files.
class WindowsOutputFile : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        _Folder = fs::temp_directory_path() / (fs::path(u8"tapscribe-テスト-") += fs::path(test));
        fs::remove_all(_Folder);
        fs::create_directories(_Folder);
    }
    void TearDown() override { fs::remove_all(_Folder); }

    // The path as the command line would give it: UTF-8, with the system's backslashes.
    std::string PathOf(const char8_t* name) const
    {
        const std::u8string path = (_Folder / fs::path(name)).u8string();
        return {path.begin(), path.end()};
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream file(Tapscribe::Platform::FilePath(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(Tapscribe::Platform::FilePath(path), std::ios::binary) << text;
    }

    // Nothing but the named files: no temporary file left behind.
    std::size_t FileCount() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(_Folder), fs::directory_iterator()));
    }

    fs::path _Folder;
};

// Line ends become CR LF; a chart already there, longer or not, is replaced whole.
TEST_F(WindowsOutputFile, WritesInTextModeUnderAUnicodeName)
{
    const struct {
        const char8_t* Name;
        const char* Existing; // nullptr: no chart yet
        const char* Text;
        const char* Written;
    } cases[] = {
        {u8"譜面 [7K].bms", nullptr, "#PLAYER 1\n\n#00111:01\n", "#PLAYER 1\r\n\r\n#00111:01\r\n"},
        {u8"a.bms", "an older, longer chart\r\n", "new\n", "new\r\n"},
        {u8"b.bms", "old", "", ""},
    };
    for (const auto& c : cases) {
        const std::string path = PathOf(c.Name);
        if (c.Existing)
            Write(path, c.Existing);
        OutputFile(path).Commit(c.Text);
        EXPECT_EQ(Read(path), c.Written) << path;
    }
    EXPECT_EQ(FileCount(), std::size(cases));
}

// A player that has the chart open keeps Windows from replacing it: the run fails with the
// write error and leaves the chart as it was.
TEST_F(WindowsOutputFile, AChartHeldOpenIsAWriteErrorAndStaysAsItWas)
{
    const std::string path = PathOf(u8"a.bms");
    Write(path, "old\r\n");
    std::ifstream held(Tapscribe::Platform::FilePath(path));
    ASSERT_TRUE(held.is_open());
    TestSupport::ExpectMessage<TscException>([&] { OutputFile(path).Commit("new\n"); },
                                             "Could not write file at " + path);
    held.close();
    EXPECT_EQ(Read(path), "old\r\n");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(WindowsOutputFile, AChartThatIsNotCommittedLeavesNothing)
{
    {
        const OutputFile output(PathOf(u8"a.bms"));
        EXPECT_EQ(FileCount(), 1u); // the temporary file, beside the target
    }
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(WindowsOutputFile, OpenErrors)
{
    const std::string readOnly = PathOf(u8"read-only.bms");
    Write(readOnly, "old\r\n");
    fs::permissions(Tapscribe::Platform::FilePath(readOnly), fs::perms::owner_write, fs::perm_options::remove);
    const struct {
        std::string Path;
    } cases[] = {
        {readOnly},
        {PathOf(u8"")},                  // the folder itself
        {PathOf(u8"無い\\a.bms")},       // a folder that does not exist
    };
    for (const auto& c : cases)
        TestSupport::ExpectMessage<TscException>([&] { OutputFile output(c.Path); }, "Could not open file at " + c.Path);
    fs::permissions(Tapscribe::Platform::FilePath(readOnly), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Read(readOnly), "old\r\n");
}

TEST(WindowsPlatform, PathsAreUtf8)
{
    EXPECT_EQ(Tapscribe::Platform::FilePath("曲\\a.osu").wstring(), L"曲\\a.osu");
    EXPECT_EQ(Tapscribe::Platform::FilePath("C:/Songs/a.osu").wstring(), L"C:/Songs/a.osu");
    EXPECT_FALSE(Tapscribe::Platform::SlashBeginsPath);
}

} // namespace
