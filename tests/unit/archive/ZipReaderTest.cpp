/*
 * Checks ZipReader against archives built in memory: listing, reading members in any order, stored
 * times, and the refusal of broken or dishonest input. Damage to the archive as a whole must show
 * when the reader is constructed, while a fault in one member must show only when that member is
 * read. Archives come from the ZipMaker helpers, and some tests then cut or patch the bytes. Each
 * reader works on a string stream that is declared before it and so outlives it.
 */
#include "unit/archive/ZipMaker.h"
#include "archive/ZipReader.h"

#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <sstream>

using Tapscribe::Archive::ArchiveException;
using Tapscribe::Archive::ZipReader;
using TestSupport::ExpectMessage;

namespace {

// One tebibyte, far above any member here, so a test that passes it can't fail because of the
// limit.
constexpr std::uint64_t NoLimit = std::uint64_t{1} << 40;

// The CRC-32 that zip directories store, so a test can declare a right checksum or one that is
// wrong on purpose.
std::uint32_t Crc(const std::string& bytes)
{
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string ReadMember(ZipReader& reader, std::size_t index, std::uint64_t limit = NoLimit)
{
    std::string bytes;
    reader.Read(index, limit, [&](std::string_view chunk) { bytes += chunk; });
    return bytes;
}

// Bytes that deflate poorly, so that a member spans several chunks both ways.
std::string Noise(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        // The unsigned arithmetic wraps at 32 bits, and the fixed start gives the same bytes in
        // every run. The top byte is used because the low bits of such a generator repeat after
        // short periods.
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(ZipReaderTest, ListsMembersInOrderAndReadsTheirBytes)
{
    // Large enough for reading in pieces, and used both deflated and stored, so both ways of
    // reading a member meet long data.
    const std::string noise = Noise(300000);
    std::istringstream archive(TestSupport::MakeZip({
        {"song.osu", "osu file format v14\n", true},
        {"sb/hit.wav", "stored", false},
        {"\x82\xA0\xFF.ogg", noise, true}, // Shift_JIS and a byte no encoding has: kept as bytes
        {"stored.bin", noise, false},
    }));
    ZipReader reader(archive);

    ASSERT_EQ(reader.Members().size(), 4u);
    EXPECT_EQ(reader.Members()[1].Name, "sb/hit.wav");
    EXPECT_EQ(reader.Members()[2].Name, "\x82\xA0\xFF.ogg");
    EXPECT_EQ(reader.Members()[2].DeclaredSize, noise.size());
    // Out of order, and the same member twice.
    EXPECT_EQ(ReadMember(reader, 2), noise);
    EXPECT_EQ(ReadMember(reader, 0), "osu file format v14\n");
    EXPECT_EQ(ReadMember(reader, 3), noise);
    EXPECT_EQ(ReadMember(reader, 1), "stored");
    EXPECT_EQ(ReadMember(reader, 2), noise);
}

// A member's stored MS-DOS date and time, taken as UTC; a date that is none (the zero a writer
// leaves, a 13th month, a 30th of February, a 24th hour) gives no time.
TEST(ZipReaderTest, MembersTellTheirStoredTime)
{
    // The date packs the years since 1980 from bit 9, the month from bit 5 and the day below; the
    // time packs the hour from bit 11, the minute from bit 5 and half the seconds below. So
    // 04:05:06 is 4, 5 and 3, or 0x20A3, and the last case but six ends in 58 because seconds are
    // stored in steps of two.
    const struct {
        const char* Name;
        std::uint16_t Date;
        std::uint16_t Time;
        std::optional<std::int64_t> Modified;
    } cases[] = {
        {"2001-02-03 04:05:06", 21 << 9 | 2 << 5 | 3, 4 << 11 | 5 << 5 | 3, 981173106},
        {"1980-01-01 00:00:00", 0 << 9 | 1 << 5 | 1, 0, 315532800},
        {"2107-12-31 23:59:58", 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29, 4354819198},
        {"zero", 0, 0, std::nullopt},
        {"month 13", 21 << 9 | 13 << 5 | 3, 0, std::nullopt},
        {"February 30", 21 << 9 | 2 << 5 | 30, 0, std::nullopt},
        {"hour 24", 21 << 9 | 2 << 5 | 3, 24 << 11, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string zip = TestSupport::MakeZip({{"a.osu", "osu file format v14\n", true}});
        // The directory entry is patched, not the local header, so the expected times hold only if
        // the reader takes them from the directory.
        const std::size_t directory = zip.find(std::string("PK\x01\x02", 4));
        ASSERT_NE(directory, std::string::npos);
        // Both fields are little-endian, time at offset 12 and date at 14. A time of 0x20A3 is
        // written as A3, then 20.
        for (std::size_t byte = 0; byte < 2; ++byte) {
            zip[directory + 12 + byte] = static_cast<char>(c.Time >> (8 * byte));
            zip[directory + 14 + byte] = static_cast<char>(c.Date >> (8 * byte));
        }
        std::istringstream archive(zip);

        EXPECT_EQ(ZipReader(archive).Members().at(0).Modified, c.Modified);
    }
}

TEST(ZipReaderTest, AnEmptyArchiveHasNoMembers)
{
    // With no members only the end record is written, and that must still count as a valid
    // archive.
    std::istringstream archive(TestSupport::MakeZip({}));
    EXPECT_TRUE(ZipReader(archive).Members().empty());
}

TEST(ZipReaderTest, RefusesWhatHoldsNoReadableArchive)
{
    const std::string whole = TestSupport::MakeZip({{"a.osu", Noise(5000), true}, {"b.wav", "b", true}});
    // The two cut archives still begin with a member's header, so they must be called damaged
    // rather than no archive. The end record takes 22 bytes here, so dropping 30 also removes the
    // last 8 bytes of the directory.
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"empty file", "", "not a zip archive"},
        {"text", "osu file format v14\n[General]\n", "not a zip archive"},
        {"truncated", whole.substr(0, whole.size() / 2), "damaged zip archive"},
        {"directory cut short", whole.substr(0, whole.size() - 30), "damaged zip archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::istringstream archive(c.Bytes);
        // Constructing the reader is the whole action: the refusal must come before any member is
        // asked for.
        ExpectMessage<ArchiveException>([&] { ZipReader reader(archive); }, c.Message);
    }
}

TEST(ZipReaderTest, RefusesMembersThatCannotBeReadSafely)
{
    const std::string zeros(1 << 20, '\0');
    const std::string small = "0123456789";
    // Each case breaks one thing. short.wav declares 11 bytes for 10 but has their right checksum;
    // crc.wav has the right size and one flipped checksum bit; big.wav is sound, but its 10 bytes
    // exceed a limit of 9.
    const struct {
        const char* Name;
        std::string Archive;
        std::uint64_t Limit;
        const char* Message;
    } cases[] = {
        {"encrypted", TestSupport::MarkedEncrypted(TestSupport::MakeZip({{"a.wav", small, true}})), NoLimit,
         "member a.wav is encrypted"},
        // A mebibyte of zeros declared as a thousand bytes, with the checksum of those.
        {"bomb", TestSupport::MakeLyingZip("bomb.wav", zeros, 1000, Crc(zeros.substr(0, 1000))), NoLimit,
         "member bomb.wav holds more bytes than it declares"},
        {"fewer bytes than declared", TestSupport::MakeLyingZip("short.wav", small, 11, Crc(small)), NoLimit,
         "member short.wav is damaged"},
        {"wrong checksum", TestSupport::MakeLyingZip("crc.wav", small, small.size(), Crc(small) ^ 1), NoLimit,
         "member crc.wav is damaged"},
        {"above the limit", TestSupport::MakeZip({{"big.wav", small, true}}), 9,
         "member big.wav is larger than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::istringstream archive(c.Archive);
        // Constructed outside the expectation, since these archives must open normally and fail
        // only in Read.
        ZipReader reader(archive);
        std::uint64_t delivered = 0;
        ExpectMessage<ArchiveException>(
            [&] { reader.Read(0, c.Limit, [&](std::string_view chunk) { delivered += chunk.size(); }); }, c.Message);
        // Chunks may arrive before the failure, but never more than was declared: for the bomb at
        // most 1000 of its 1048576 bytes.
        EXPECT_LE(delivered, reader.Members()[0].DeclaredSize);
    }
}

} // namespace
