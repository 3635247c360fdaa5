// The Ogg Vorbis decoder alone (libvorbisfile, libvorbis and libogg under it), on any bytes: a
// steering byte, then the file (fuzz/FuzzDecode.h), given "OggS" before it unless it has it.
// Every whole page gets the checksum its bytes need: libogg drops a page whose sum is wrong, so
// without it nearly every change the fuzzer makes would stop there and never reach Vorbis.
#include "fuzz/FuzzDecode.h"
#include "fuzz/FuzzTarget.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// Ogg's CRC-32: polynomial 0x04c11db7, most significant bit first, from 0, not inverted.
std::uint32_t OggCrc(std::string_view bytes)
{
    static const std::array<std::uint32_t, 256> Table = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t crc = byte << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000U) != 0 ? crc << 1 ^ 0x04c11db7U : crc << 1;
            table[byte] = crc;
        }
        return table;
    }();
    std::uint32_t crc = 0;
    for (const char c : bytes)
        crc = crc << 8 ^ Table[(crc >> 24 ^ static_cast<unsigned char>(c)) & 0xFF];
    return crc;
}

// A page: "OggS", version, flags, granule (8), serial (4), sequence (4), checksum (4), the
// count of lacing values, then each value (a body of their sum follows).
constexpr std::size_t HeaderBytes = 27;
constexpr std::size_t ChecksumAt = 22;

void SignPages(std::string& file)
{
    for (std::size_t at = file.find("OggS"); at != std::string::npos; at = file.find("OggS", at + 1)) {
        if (file.size() - at < HeaderBytes)
            return;
        const std::size_t lacing = static_cast<unsigned char>(file[at + HeaderBytes - 1]);
        if (file.size() - at - HeaderBytes < lacing)
            return;
        std::size_t body = 0;
        for (std::size_t value = 0; value < lacing; ++value)
            body += static_cast<unsigned char>(file[at + HeaderBytes + value]);
        const std::size_t page = HeaderBytes + lacing + body;
        if (file.size() - at < page)
            return;
        file.replace(at + ChecksumAt, 4, 4, '\0');
        const std::uint32_t crc = OggCrc(std::string_view(file).substr(at, page));
        for (std::size_t byte = 0; byte < 4; ++byte)
            file[at + ChecksumAt + byte] = static_cast<char>(crc >> (8 * byte));
        at += page - 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string file = TapscribeFuzz::WithMagic(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), "OggS");
    SignPages(file);
    TapscribeFuzz::FuzzDecoding(data[0], file);
    return 0;
}
