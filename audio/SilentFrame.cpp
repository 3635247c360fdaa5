#include "audio/SilentFrame.h"

#include <algorithm>

namespace Audio {

std::uint8_t SilentBitrateIndex(const Mp3Frame& format, std::uint64_t frames, std::uint64_t bytes)
{
    // Bounded so that no product below overflows: 2^32 frames (a tag's count) and 2^40 bytes.
    frames = std::min<std::uint64_t>(frames, std::uint64_t{1} << 32);
    bytes = std::min<std::uint64_t>(bytes, std::uint64_t{1} << 40);
    // Bytes at k kb/s over n frames: n × samples × k × 125 / sample rate.
    const std::uint64_t perKbps = frames * format.Samples() * 125;
    const std::uint64_t room = (bytes + 1) * format.SampleRate();
    std::uint8_t index = 14;
    while (index > 1 && perKbps * KbpsOf(format.Version, index) > room)
        --index;
    return index;
}

std::string SilentFrame(const Mp3Frame& format, std::uint8_t bitrateIndex)
{
    Mp3Frame frame;
    frame.Version = format.Version;
    frame.RateIndex = format.RateIndex;
    frame.ChannelMode = format.ChannelMode;
    frame.Marks = format.Marks;
    frame.BitrateIndex = bitrateIndex;
    std::string bytes(frame.Length(), '\0');
    const std::uint32_t header = HeaderBytes(frame);
    for (std::size_t at = 0; at < 4 && at < bytes.size(); ++at)
        bytes[at] = static_cast<char>(header >> (24 - 8 * at));
    return bytes;
}

bool Mp3FrameTally::Feed(std::string_view chunk)
{
    const std::uint64_t at = _Read;
    _Read += chunk.size();
    while (!_Done) {
        const std::uint64_t wanted = _Next + _Header.size();
        if (wanted >= _Read)
            return true;
        _Header.append(chunk.substr(static_cast<std::size_t>(wanted - at), 4 - _Header.size()));
        if (_Header.size() < 4)
            return true;
        const std::optional<Mp3Frame> frame = ReadMp3Frame(_Header);
        _Header.clear();
        if (!frame || !frame->SameStream(_First) || frame->Length() == 0) {
            _Done = true;
            break;
        }
        ++_Frames;
        _Bytes += frame->Length();
        _Next += frame->Length();
    }
    return false;
}

} // namespace Audio
