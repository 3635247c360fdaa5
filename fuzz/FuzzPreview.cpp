// A preview made of any bytes: a file that does not decode fails as an AudioException and
// nothing else, and a clip that is made must read back as what it was asked to be: an Ogg
// Vorbis file carrying its key, no longer than asked. A difference is a finding.
#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include "audio/PreviewClip.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/MemoryBytes.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the start: none, or a time within the first seconds.
    Audio::PreviewRequest request;
    request.StartMs = data[0] == 0 ? std::nullopt : std::optional<double>((data[0] - 1) * 20.0);
    request.LengthMs = 1000.0;
    request.FadeMs = 100.0;
    request.Key = "fuzz";
    TapscribeFuzz::MemoryBytes audio(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string clip;
    Audio::PreviewClip made;
    try {
        made = Audio::MakePreview(audio, request, [&](std::string_view bytes) { clip += bytes; });
    } catch (const Audio::AudioException&) {
        return 0;
    }
    if (made.Rate <= 0 || made.LengthMs <= 0 || made.LengthMs > request.LengthMs + 1)
        TapscribeFuzz::FuzzFinding("a clip of a length or rate it was not asked for");
    TapscribeFuzz::MemoryBytes preview(clip);
    if (Audio::PreviewKeyOf(preview) != request.Key)
        TapscribeFuzz::FuzzFinding("the clip does not carry its key");
    preview.Seek(0);
    const auto decoder = Audio::OpenDecoder(preview, false);
    std::vector<float> samples(4096);
    std::size_t frames = 0;
    while (const std::size_t read = decoder->Read(samples.data(), samples.size()))
        frames += read;
    const auto asked = static_cast<std::size_t>(made.LengthMs * static_cast<double>(made.Rate) / 1000.0 + 0.5);
    if (frames != asked)
        TapscribeFuzz::FuzzFinding("the clip decodes to another length than it was made with");
    return 0;
}
