#include "songs/Mp3Copy.h"

#include "audio/SilentFrame.h"
#include "unit/audio/Mp3Maker.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Tapscribe::Songs;

namespace {

// One member, handed out in chunks of 1000 bytes; counts how often it is inflated.
class CountingArchive : public SongArchive {
public:
    explicit CountingArchive(std::string bytes) : _Members{{"audio.mp3", bytes.size(), {}, {}}}, _Bytes(std::move(bytes)) {}

    int Reads = 0;

    const std::vector<Member>& Members() const override { return _Members; }
    void Read(std::size_t, std::uint64_t, const ChunkSink& sink) override
    {
        ++Reads;
        for (std::size_t at = 0; at < _Bytes.size(); at += 1000)
            sink(std::string_view(_Bytes).substr(at, 1000));
    }
    std::unique_ptr<MemberBytes> Open(std::size_t, std::uint64_t) override { return nullptr; }

private:
    std::vector<Member> _Members;
    std::string _Bytes;
};

// 64 kb/s at 48 kHz: 192 bytes a frame, no padding.
AudioTest::Mp3Shape Shape(std::vector<std::uint8_t> bitrates)
{
    AudioTest::Mp3Shape shape;
    shape.RateIndex = 1;
    shape.Id3 = "TIT2";
    shape.Bitrates = std::move(bitrates);
    return shape;
}

Mp3CopyPlan PlanOf(const std::string& mp3, std::uint64_t start, bool timed)
{
    return {start, 0, *Audio::ReadMp3Frame(mp3.substr(start)), {}, timed};
}

// An archive's MP3 whose frames must be counted is inflated once, and its bytes kept for the
// copy, up to the limit; past it, or from a folder, nothing is kept. The frame's rate is the
// frames' average (68 kb/s: 64), and a file none is timed by whose frames all have it takes none.
TEST(Mp3CopyTest, FramesAreCountedInOneReadOfAnArchivesMember)
{
    const std::string dense = AudioTest::MakeMp3(Shape({14, 1, 1, 1, 1, 1, 1, 1}));
    const std::string constant = AudioTest::MakeMp3(Shape({5, 5, 5}));
    const struct {
        const char* Name;
        std::string Mp3;
        bool Timed;
        std::uint64_t Limit;
        bool Kept;
        std::uint8_t Bitrate; // of the silent frame; 0 for none
    } cases[] = {
        {"a dense first frame", dense, false, 1 << 20, true, 5},
        {"past the limit", dense, false, dense.size() - 1, false, 5},
        {"a constant rate, a key sound", constant, false, 1 << 20, true, 0},
        {"a constant rate, the song's audio", constant, true, 1 << 20, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto archive = std::make_unique<CountingArchive>(c.Mp3);
        const CountingArchive& seen = *archive;
        ArchiveSource source(std::move(archive));
        const Mp3CopyPlan plan = PlanOf(c.Mp3, 14, c.Timed);
        std::optional<std::string> kept;

        const Splice splice = CountedSplice(plan, source, 0, c.Limit, kept);

        EXPECT_EQ(seen.Reads, 1);
        EXPECT_EQ(kept, c.Kept ? std::optional(c.Mp3) : std::nullopt);
        EXPECT_EQ(splice.Start, 14u);
        EXPECT_EQ(splice.Size, 0u);
        EXPECT_EQ(splice.Bytes, c.Bitrate ? Audio::SilentFrame(plan.Format, c.Bitrate) : "");
    }
}

// A re-run tells a copy made by the plan by the copy's bytes where the frame goes: the rate the
// tag's counts gave, else the silent frame its header says, or for a key sound none at all.
TEST(Mp3CopyTest, TheSplicesACopyMayHold)
{
    const std::string mp3 = AudioTest::MakeMp3(Shape({5, 5}));
    Mp3CopyPlan plan = PlanOf(mp3, 14, true);
    const std::string silent = Audio::SilentFrame(plan.Format, 3);
    EXPECT_TRUE(plan.Candidates("junk").empty());
    ASSERT_EQ(plan.Candidates(silent).size(), 1u);
    EXPECT_EQ(plan.Candidates(silent)[0].Bytes, silent);
    Audio::Mp3Frame other = plan.Format;
    other.Version = 2;
    EXPECT_TRUE(plan.Candidates(Audio::SilentFrame(other, 3)).empty());

    plan.Timed = false;
    const std::vector<Splice> keySound = plan.Candidates(mp3.substr(14));
    ASSERT_EQ(keySound.size(), 2u);
    EXPECT_EQ(keySound[0].Bytes, Audio::SilentFrame(plan.Format, 5));
    EXPECT_EQ(keySound[1].Bytes, "");

    plan.Bitrate = 9;
    ASSERT_EQ(plan.Candidates("junk").size(), 1u);
    EXPECT_EQ(plan.Candidates("junk")[0].Bytes, Audio::SilentFrame(plan.Format, 9));
}

} // namespace
