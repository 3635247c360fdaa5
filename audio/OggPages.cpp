#include "audio/OggPages.h"

#include "audio/AudioException.h"

#include <array>
#include <numeric>
#include <string_view>

namespace Audio {

namespace {

constexpr const char* NotOgg = "not an Ogg Vorbis file";
constexpr const char* HeaderTooLarge = "an Ogg Vorbis header too large to read";

constexpr std::uint8_t BeginsStream = 0x02;
constexpr std::uint8_t EndsStream = 0x04;
constexpr std::int64_t NoGranule = -1;

// "OggS" version(1) flags(1) granule(8) serial(4) sequence(4) CRC(4) segments(1), then one
// lacing value per segment; the body's size is their sum, at most 255 * 255 bytes.
struct Page {
    std::uint64_t Start = 0;
    std::uint8_t Flags = 0;
    std::int64_t Granule = 0;
    std::uint32_t Serial = 0;
    std::array<std::uint8_t, 255> Lacing{};
    int Segments = 0;
    std::uint64_t BodyStart = 0;
    std::uint64_t BodySize = 0;

    std::uint64_t End() const { return BodyStart + BodySize; }
};

std::uint64_t LittleEndian(const unsigned char* bytes, int size)
{
    std::uint64_t value = 0;
    for (int index = size - 1; index >= 0; --index)
        value = value << 8 | bytes[index];
    return value;
}

bool ReadExactly(ByteSource& bytes, void* buffer, std::size_t size)
{
    std::size_t read = 0;
    while (read < size) {
        const std::size_t piece = bytes.Read(static_cast<char*>(buffer) + read, size - read);
        if (piece == 0)
            return false;
        read += piece;
    }
    return true;
}

// The page at the offset, whole in the file; none where there is none (the end, junk, a page
// cut short), which ends the link.
std::optional<Page> ReadPage(ByteSource& bytes, std::uint64_t offset)
{
    std::array<unsigned char, 27> header{};
    if (bytes.Size() - offset < header.size())
        return std::nullopt;
    bytes.Seek(offset);
    if (!ReadExactly(bytes, header.data(), header.size()) || std::string_view(reinterpret_cast<const char*>(header.data()), 4) != "OggS" ||
        header[4] != 0)
        return std::nullopt;
    Page page;
    page.Start = offset;
    page.Flags = header[5];
    page.Granule = static_cast<std::int64_t>(LittleEndian(header.data() + 6, 8));
    page.Serial = static_cast<std::uint32_t>(LittleEndian(header.data() + 14, 4));
    page.Segments = header[26];
    if (!ReadExactly(bytes, page.Lacing.data(), static_cast<std::size_t>(page.Segments)))
        return std::nullopt;
    page.BodyStart = offset + header.size() + static_cast<std::uint64_t>(page.Segments);
    page.BodySize = std::accumulate(page.Lacing.begin(), page.Lacing.begin() + page.Segments, std::uint64_t{0});
    if (page.BodySize > bytes.Size() - page.BodyStart)
        return std::nullopt;
    return page;
}

// The first three packets, from the pages' bodies as they come: a packet ends at a lacing
// value below 255.
class HeaderPackets {
public:
    bool Complete() const { return _Packet == 3; }

    void Take(ByteSource& bytes, const Page& page)
    {
        std::string body(static_cast<std::size_t>(page.BodySize), '\0');
        if (!ReadExactly(bytes, body.data(), body.size()))
            throw AudioException(NotOgg);
        std::size_t at = 0;
        for (int segment = 0; segment < page.Segments && !Complete(); ++segment) {
            const std::size_t lace = page.Lacing[static_cast<std::size_t>(segment)];
            _Size += lace;
            if (_Size > MaxHeaderPacket)
                throw AudioException(HeaderTooLarge);
            if (_Packet != 1)
                (_Packet == 0 ? Identification : Setup).append(body, at, lace);
            at += lace;
            if (lace < 255) {
                ++_Packet;
                _Size = 0;
            }
        }
    }

    std::string Identification;
    std::string Setup;

private:
    int _Packet = 0;
    std::uint64_t _Size = 0;
};

} // namespace

OggLink ScanFirstLink(ByteSource& bytes)
{
    std::optional<Page> page = ReadPage(bytes, 0);
    if (!page || !(page->Flags & BeginsStream))
        throw AudioException(NotOgg);
    const std::uint32_t serial = page->Serial;
    HeaderPackets headers;
    OggLink link;
    for (;;) {
        if (!headers.Complete())
            headers.Take(bytes, *page);
        link.End = page->End();
        if (page->Granule != NoGranule && headers.Complete())
            link.LastGranule = page->Granule;
        if (page->Flags & EndsStream)
            break;
        page = ReadPage(bytes, link.End);
        // Another stream's page, or a new stream's first: the next link, which is not read.
        if (!page || page->Serial != serial || (page->Flags & BeginsStream))
            break;
    }
    if (!headers.Complete())
        throw AudioException(NotOgg);
    link.Identification = std::move(headers.Identification);
    link.Setup = std::move(headers.Setup);
    bytes.Seek(0);
    return link;
}

} // namespace Audio
