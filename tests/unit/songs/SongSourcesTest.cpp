#include "songs/SongSources.h"

#include "songs/Failure.h"
#include "songs/ZipArchive.h"
#include "unit/archive/ZipMaker.h"
#include "unit/songs/FakeSongFiles.h"

#include <sstream>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Tapscribe::Songs;

namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// The sizes are the members' own word: an archive of a few bytes may claim any of them.
TEST(SongSourcesTest, ArchiveMembersOverTheirLimitsAreRefusedUnread)
{
    const struct {
        const char* Name;
        std::vector<std::uint64_t> Sizes;
        std::vector<std::string> Failures; // per member, read in order; empty: read
    } cases[] = {
        {"a member of 1 GiB", {GiB}, {""}},
        {"a member over 1 GiB, which leaves the others their room",
         {GiB + 1, GiB, GiB},
         {"member 0.wav is larger than 1 GiB", "", ""}},
        {"the member that takes the song past 2 GiB, and one that fills it exactly",
         {GiB, GiB - 1, 2, 1},
         {"", "", "the song's files are larger than 2 GiB together", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<SongArchive::Member> members;
        for (std::size_t member = 0; member < c.Sizes.size(); ++member)
            members.push_back({std::to_string(member) + ".wav", c.Sizes[member], {}, {}});
        auto archive = std::make_unique<SongsTest::FakeArchive>(members);
        const SongsTest::FakeArchive& seen = *archive;
        ArchiveSource source(std::move(archive));

        std::map<std::size_t, std::uint64_t> expectedLimits;
        for (std::size_t member = 0; member < c.Sizes.size(); ++member) {
            std::string bytes;
            const auto failure =
                FailureOf([&] { source.Read(member, [&](std::string_view chunk) { bytes += chunk; }); });
            EXPECT_EQ(failure.value_or(""), c.Failures[member]) << members[member].Name;
            if (c.Failures[member].empty()) {
                EXPECT_EQ(bytes, members[member].Name);
                // The archive holds a member to what it declared, so that one that lies gives no more.
                expectedLimits[member] = c.Sizes[member];
            }
        }
        EXPECT_EQ(seen.Limits, expectedLimits);
    }
}

// A decoder reads an archive's member in pieces and seeks both ways; a member is inflated from
// its start, so every seek must still give the bytes at the place asked.
TEST(SongSourcesTest, AnArchiveMemberReadsInPiecesFromAnyPlace)
{
    std::string noise(200000, '\0');
    std::uint32_t state = 7;
    for (char& c : noise) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 24);
    }
    for (const bool deflated : {true, false}) {
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        auto stream = std::make_unique<std::istringstream>(TestSupport::MakeZip({{"a.osu", "map", true}, {"song.mp3", noise, deflated}}));
        ArchiveSource source(std::make_unique<ZipArchive>(std::move(stream)));
        std::unique_ptr<Audio::ByteSource> bytes = source.OpenBytes(1);
        EXPECT_EQ(bytes->Size(), noise.size());
        for (const std::uint64_t at : {0, 150000, 70001, 70001, 199990, 3}) {
            bytes->Seek(at);
            std::string read(100000, '\0');
            read.resize(bytes->Read(read.data(), read.size()));
            EXPECT_EQ(read, noise.substr(static_cast<std::size_t>(at), 100000)) << "at " << at;
            EXPECT_EQ(bytes->Tell(), at + read.size());
        }
        // Once its reader goes, the member can still be read whole, as a copy reads it.
        bytes.reset();
        std::string whole;
        source.Read(1, [&](std::string_view chunk) { whole += chunk; });
        EXPECT_EQ(whole, noise);
    }
}

// A decoder asks for a few bytes at a time; a member that deflates well still gives them all,
// to its end.
TEST(SongSourcesTest, AWellDeflatedMemberReadsToItsEndInSmallPieces)
{
    const std::string zeros(832, '\0');
    auto stream = std::make_unique<std::istringstream>(TestSupport::MakeZip({{"song.mp3", zeros, true}}));
    ArchiveSource source(std::make_unique<ZipArchive>(std::move(stream)));
    std::string whole;
    const auto failure = FailureOf([&] {
        const std::unique_ptr<Audio::ByteSource> member = source.OpenBytes(0);
        char piece[4];
        while (const std::size_t read = member->Read(piece, sizeof piece))
            whole.append(piece, read);
    });
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_TRUE(whole == zeros) << whole.size() << " bytes read";
}

TEST(SongSourcesTest, AMemberThatLiesFailsWhenReadInPieces)
{
    const std::string bytes(100000, 'x');
    auto stream = std::make_unique<std::istringstream>(TestSupport::MakeLyingZip("song.mp3", bytes, 1000, 0));
    ArchiveSource source(std::make_unique<ZipArchive>(std::move(stream)));
    const auto failure = FailureOf([&] {
        const std::unique_ptr<Audio::ByteSource> member = source.OpenBytes(0);
        std::string read(4096, '\0');
        while (member->Read(read.data(), read.size()) > 0) {
        }
    });
    EXPECT_EQ(failure.value_or(""), "member song.mp3 holds more bytes than it declares");
}

} // namespace
