#include "audio/VorbisHeaders.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"

namespace Audio {

namespace {

constexpr const char* NotVorbis = "not an Ogg Vorbis file";
constexpr const char* Damaged = "the Ogg Vorbis headers are damaged";
constexpr const char* TooManyEntries = "an Ogg Vorbis setup too large to decode";

constexpr std::uint32_t CodebookSync = 0x564342; // "BCV", read least significant byte first

// Vorbis packs its fields least significant bit first.
class Bits {
public:
    explicit Bits(std::string_view bytes) : _Bytes(bytes) {}

    std::uint64_t Left() const { return 8 * static_cast<std::uint64_t>(_Bytes.size()) - _At; }

    std::uint32_t Read(int count)
    {
        if (static_cast<std::uint64_t>(count) > Left())
            throw AudioException(Damaged);
        std::uint32_t value = 0;
        for (int bit = 0; bit < count; ++bit, ++_At) {
            const auto byte = static_cast<unsigned char>(_Bytes[static_cast<std::size_t>(_At / 8)]);
            value |= static_cast<std::uint32_t>((byte >> (_At % 8)) & 1) << bit;
        }
        return value;
    }

    // Refuses what needs more bits than the packet has left, before a loop reads them.
    void Need(std::uint64_t bits) const
    {
        if (bits > Left())
            throw AudioException(Damaged);
    }

private:
    std::string_view _Bytes;
    std::uint64_t _At = 0;
};

int BitsToHold(std::uint64_t value)
{
    int bits = 0;
    for (; value > 0; value >>= 1)
        ++bits;
    return bits;
}

// The largest r with r^dimensions <= entries: the values of a lookup type 1 codebook.
std::uint64_t Lookup1Values(std::uint64_t entries, std::uint64_t dimensions)
{
    const auto power = [&](std::uint64_t root) {
        std::uint64_t product = 1;
        for (std::uint64_t step = 0; step < dimensions; ++step) {
            product *= root;
            if (product > entries)
                return entries + 1;
        }
        return product;
    };
    std::uint64_t low = 0;
    std::uint64_t high = entries;
    while (low < high) {
        const std::uint64_t middle = (low + high + 1) / 2;
        if (power(middle) <= entries)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void SkipLengths(Bits& bits, std::uint64_t entries)
{
    if (bits.Read(1)) { // ordered: runs of rising lengths
        std::uint64_t length = bits.Read(5) + 1;
        for (std::uint64_t entry = 0; entry < entries; ++length) {
            if (length > 32)
                throw AudioException(Damaged);
            const std::uint64_t run = bits.Read(BitsToHold(entries - entry));
            if (run > entries - entry)
                throw AudioException(Damaged);
            entry += run;
        }
        return;
    }
    const bool sparse = bits.Read(1);
    bits.Need(entries * (sparse ? 1 : 5));
    for (std::uint64_t entry = 0; entry < entries; ++entry)
        if (!sparse || bits.Read(1))
            bits.Read(5);
}

void SkipLookup(Bits& bits, std::uint64_t entries, std::uint64_t dimensions)
{
    const std::uint32_t type = bits.Read(4);
    if (type == 0)
        return;
    if (type > 2)
        throw AudioException(Damaged);
    bits.Read(32); // minimum
    bits.Read(32); // delta
    const std::uint64_t valueBits = bits.Read(4) + 1;
    bits.Read(1); // sequence
    const std::uint64_t values = type == 1 ? Lookup1Values(entries, dimensions) : entries * dimensions;
    bits.Need(values * valueBits);
    for (std::uint64_t value = 0; value < values; ++value)
        bits.Read(static_cast<int>(valueBits));
}

// sync(24) dimensions(16) entries(24), the lengths, the lookup; entries × dimensions.
std::uint64_t SkipCodebook(Bits& bits)
{
    if (bits.Read(24) != CodebookSync)
        throw AudioException(Damaged);
    const std::uint64_t dimensions = bits.Read(16);
    const std::uint64_t entries = bits.Read(24);
    if (dimensions == 0 || entries == 0)
        throw AudioException(Damaged);
    SkipLengths(bits, entries);
    SkipLookup(bits, entries, dimensions);
    return entries * dimensions;
}

bool IsPacketOfType(std::string_view packet, char type)
{
    return packet.size() >= 7 && packet[0] == type && packet.substr(1, 6) == "vorbis";
}

} // namespace

// type(1) "vorbis" version(4) channels(1) rate(4) bit rates(12) block sizes(1) framing(1)
void CheckIdentification(std::string_view packet)
{
    // Another codec's stream (Opus, FLAC) in Ogg, as a stranger may name it .ogg or .mp3.
    if (!IsPacketOfType(packet, 1))
        throw AudioException(NotVorbis);
    if (packet.size() < 30)
        throw AudioException(Damaged);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(packet[at]); };
    const std::uint32_t version = byte(7) | byte(8) << 8 | byte(9) << 16 | static_cast<std::uint32_t>(byte(10)) << 24;
    const std::uint32_t rate = byte(12) | byte(13) << 8 | byte(14) << 16 | static_cast<std::uint32_t>(byte(15)) << 24;
    const int small = byte(28) & 0x0F;
    const int large = byte(28) >> 4;
    if (version != 0 || byte(11) == 0 || rate == 0 || rate > MaxRate || small < 6 || large > 13 || small > large || !(byte(29) & 1))
        throw AudioException(Damaged);
}

void CheckSetup(std::string_view packet)
{
    if (CodebookEntries(packet) > MaxCodebookEntries)
        throw AudioException(TooManyEntries);
}

std::uint64_t CodebookEntries(std::string_view setup)
{
    if (!IsPacketOfType(setup, 5))
        throw AudioException(Damaged);
    Bits bits(setup.substr(7));
    const std::uint32_t codebooks = bits.Read(8) + 1;
    std::uint64_t total = 0;
    for (std::uint32_t codebook = 0; codebook < codebooks; ++codebook) {
        total += SkipCodebook(bits);
        if (total > MaxCodebookEntries)
            throw AudioException(TooManyEntries);
    }
    return total;
}

} // namespace Audio
