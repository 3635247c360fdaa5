#include "songs/SongSources.h"

#include "songs/Failure.h"
#include "unit/songs/FakeSongFiles.h"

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
            members.push_back({std::to_string(member) + ".wav", c.Sizes[member], {}});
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

} // namespace
