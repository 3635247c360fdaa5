// The start of an MP3, read from any bytes: fed whole or in pieces of any size, the probe must
// tell the same, and what it tells must lie within the bytes (a tag frame that a copy leaves
// out is never past the file's end) with lags a chart can use. A difference is a finding.
#include "audio/Mp3Start.h"
#include "fuzz/FuzzTarget.h"

#include <cmath>
#include <string_view>

namespace {

std::optional<Audio::Mp3Start> Probed(std::string_view bytes, std::size_t piece)
{
    Audio::Mp3Probe probe;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        if (!probe.Feed(bytes.substr(at, piece)))
            break;
    return probe.Result();
}

bool Same(const std::optional<Audio::Mp3Start>& a, const std::optional<Audio::Mp3Start>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->TagFrameStart == b->TagFrameStart && a->TagFrameSize == b->TagFrameSize &&
           a->SampleRate == b->SampleRate && a->FrameSamples == b->FrameSamples &&
           a->GaplessSamples == b->GaplessSamples;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto whole = Probed(bytes, bytes.size() + 1);
    if (!Same(whole, Probed(bytes, piece)))
        TapscribeFuzz::FuzzFinding("the probe tells otherwise when fed in pieces");
    if (!whole)
        return 0;
    if (whole->TagFrameSize > 0 && whole->TagFrameStart + whole->TagFrameSize > bytes.size())
        TapscribeFuzz::FuzzFinding("a tag frame past the end of the bytes");
    const double lag = whole->LagAsIs();
    if (whole->SampleRate == 0 || !std::isfinite(lag) || lag < 0 || lag > 1000)
        TapscribeFuzz::FuzzFinding("a lag no player has");
    return 0;
}
