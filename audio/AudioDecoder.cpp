#include "audio/AudioDecoder.h"

#include "audio/Mp3Decoder.h"
#include "audio/OggDecoder.h"
#include "audio/WavDecoder.h"
#include "audio/WavLayout.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Audio {

namespace {

// What a file's first four bytes say it is: osu! itself plays a song by its bytes, whatever
// its name (an Ogg named .mp3 is common).
enum class Container { Ogg, Wav, Mp3 };

struct Magic {
    std::string_view Bytes;
    Container Kind;
};

constexpr std::array<Magic, 4> Magics{{
    {"OggS", Container::Ogg},
    {"RIFF", Container::Wav},
    {"RIFX", Container::Wav},
    {"RF64", Container::Wav},
}};

Container ContainerOf(ByteSource& bytes)
{
    std::array<char, 4> head{};
    const std::size_t read = ReadUpTo(bytes, head.data(), head.size());
    bytes.Seek(0);
    const std::string_view first(head.data(), read);
    const auto found = std::find_if(Magics.begin(), Magics.end(), [&](const Magic& magic) { return first == magic.Bytes; });
    return found == Magics.end() ? Container::Mp3 : found->Kind;
}

} // namespace

std::unique_ptr<AudioDecoder> OpenDecoder(ByteSource& bytes, bool mono)
{
    switch (ContainerOf(bytes)) {
    case Container::Ogg:
        return std::make_unique<OggDecoder>(bytes, mono);
    case Container::Wav: {
        const WavLayout layout = ReadWavLayout(bytes);
        if (layout.Encoding != WavEncoding::Mpeg)
            return std::make_unique<WavDecoder>(bytes, layout, mono);
        bytes.Seek(0);
        break;
    }
    case Container::Mp3:
        break;
    }
    return std::make_unique<Mp3Decoder>(bytes, mono);
}

} // namespace Audio
