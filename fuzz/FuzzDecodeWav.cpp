// The WAV decoder alone, on any bytes: a steering byte, then the file (fuzz/FuzzDecode.h), which
// is given "RIFF" before it unless it begins as a RIFF, RIFX or RF64 file.
#include "fuzz/FuzzDecode.h"
#include "fuzz/FuzzTarget.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool kin = file.starts_with("RIFX") || file.starts_with("RF64");
    TapscribeFuzz::FuzzDecoding(data[0], kin ? std::string(file) : TapscribeFuzz::WithMagic(file, "RIFF"));
    return 0;
}
