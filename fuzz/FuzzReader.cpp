// Bytes into the beatmap reader: whatever the text, the reader returns or raises OsuException.
// Anything else escaping (another exception type, a sanitizer report, a hang) is a finding.
#include "fuzz/FuzzTarget.h"
#include "osu/OsuBeatmap.h"
#include "osu/ReadBeatmap.h"
#include "osu/OsuException.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    Osu::OsuBeatmap beatmap;
    try {
        Osu::ReadBeatmap(stream, beatmap);
    } catch (const Osu::OsuException&) {
    }
    return 0;
}
