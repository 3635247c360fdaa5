// The MP3 decoder alone (libmpg123 under it), on any bytes but those another decoder takes: a
// steering byte, then the file (fuzz/FuzzDecode.h).
#include "fuzz/FuzzDecode.h"
#include "fuzz/FuzzTarget.h"

#include <array>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Files that open as Ogg or WAV are the other targets'.
    constexpr std::array<std::string_view, 4> OtherMagics{"OggS", "RIFF", "RIFX", "RF64"};
    for (const std::string_view magic : OtherMagics)
        if (file.starts_with(magic))
            return 0;
    TapscribeFuzz::FuzzDecoding(data[0], file);
    return 0;
}
