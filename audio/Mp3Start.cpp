#include "audio/Mp3Start.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Audio {

namespace {

// Zero bytes some taggers leave between an ID3v2 tag and the first frame; past this much, the
// file is taken for something else.
constexpr std::uint64_t PaddingLimit = 64 * 1024;
// A decoder's synthesis filter delays every MP3 by this many samples.
constexpr std::uint32_t DecoderDelay = 529;

std::uint8_t Byte(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

std::uint32_t BigEndian(std::string_view bytes, std::size_t at)
{
    return std::uint32_t{Byte(bytes, at)} << 24 | std::uint32_t{Byte(bytes, at + 1)} << 16 |
           std::uint32_t{Byte(bytes, at + 2)} << 8 | Byte(bytes, at + 3);
}

// What a frame tagged Xing or Info tells: the samples osu! drops past it (none without a LAME
// extension naming its encoder) and the frames and bytes it counts. Nothing when the frame holds
// no such tag.
std::optional<Mp3Start> ReadTag(std::string_view frame, const Mp3Frame& header)
{
    const std::size_t tag = 4 + (header.Protected ? 2 : 0) + header.SideInfoSize();
    if (tag + 8 > frame.size())
        return std::nullopt;
    const std::string_view word = frame.substr(tag, 4);
    if (word != "Xing" && word != "Info")
        return std::nullopt;
    Mp3Start start;
    start.TagFrameSize = frame.size();
    // Frames, bytes, table of contents and quality, each there when its flag is set.
    const std::uint8_t flags = Byte(frame, tag + 7);
    if ((flags & 3) == 3 && tag + 16 <= frame.size()) {
        start.TagFrames = BigEndian(frame, tag + 8);
        start.TagBytes = BigEndian(frame, tag + 12);
    }
    const std::size_t lame = tag + 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) +
                             (flags & 8 ? 4 : 0);
    constexpr std::size_t NameSize = 9;
    constexpr std::size_t DelayAt = 21; // past name, revision, lowpass, gains, flags, bitrate
    if (lame + DelayAt + 3 > frame.size())
        return start;
    const std::string_view name = frame.substr(lame, NameSize);
    if (std::all_of(name.begin(), name.end(), [](char c) { return c == '\0'; }))
        return start;
    const std::uint32_t delay = (std::uint32_t{Byte(frame, lame + DelayAt)} << 4) | (Byte(frame, lame + DelayAt + 1) >> 4);
    start.GaplessSamples = delay + DecoderDelay;
    return start;
}

} // namespace

double Mp3Start::LagAsIs() const
{
    if (TagFrameSize == 0)
        return 0.0;
    return 1000.0 * (FrameSamples + GaplessSamples) / SampleRate;
}

double Mp3Start::LagAsCopied() const
{
    // A file that takes no frame is copied as it is.
    if (!TakesSilentFrame())
        return LagAsIs();
    return 1000.0 * (FrameSamples + GaplessSamples) / SampleRate;
}

bool Mp3Probe::Feed(std::string_view chunk)
{
    if (_Stage == Stage::Done)
        return false;
    const std::size_t skipped = static_cast<std::size_t>(std::min<std::uint64_t>(_Skip, chunk.size()));
    _Skip -= skipped;
    _Offset += skipped;
    _Buffer.append(chunk.substr(skipped));
    _Advance();
    return _Stage != Stage::Done;
}

std::optional<Mp3Start> Mp3Probe::Result() const
{
    return _Result;
}

void Mp3Probe::_Advance()
{
    if (_Stage == Stage::Tags && !_ReadTags())
        return;
    if (_Stage == Stage::Frame)
        _ReadFrame();
}

// Passes ID3v2 tags and the zero bytes after them; true once a frame may start.
bool Mp3Probe::_ReadTags()
{
    while (_Skip == 0) {
        const std::size_t zeros = std::min(_Buffer.find_first_not_of('\0'), _Buffer.size());
        _Buffer.erase(0, zeros);
        _Offset += zeros;
        _Padding += zeros;
        if (_Padding > PaddingLimit) {
            _Stage = Stage::Done;
            return false;
        }
        if (_Buffer.size() < 10)
            return false;
        if (_Buffer.compare(0, 3, "ID3") != 0) {
            _Stage = Stage::Frame;
            return true;
        }
        // Its size is 7 bits a byte; a footer adds ten bytes.
        std::uint64_t size = 10 + ((Byte(_Buffer, 5) & 0x10) ? 10 : 0);
        for (std::size_t at = 6; at < 10; ++at)
            size += std::uint64_t{Byte(_Buffer, at) & 0x7Fu} << (7 * (9 - at));
        const std::size_t dropped = static_cast<std::size_t>(std::min<std::uint64_t>(size, _Buffer.size()));
        _Buffer.erase(0, dropped);
        _Offset += dropped;
        _Skip = size - dropped;
    }
    return false;
}

void Mp3Probe::_ReadFrame()
{
    if (_Buffer.size() < 4)
        return;
    const std::optional<Mp3Frame> header = ReadMp3Frame(_Buffer);
    _Stage = Stage::Done;
    if (!header)
        return;
    const std::uint32_t length = header->Length();
    if (length == 0) {
        _Result = Mp3Start{_Offset, 0, header->SampleRate(), header->Samples(), 0, *header};
        return;
    }
    // The next frame must follow: two frames in a row tell an MP3 from bytes that look like one.
    if (_Buffer.size() < length + 4) {
        _Stage = Stage::Frame;
        return;
    }
    const std::optional<Mp3Frame> next = ReadMp3Frame(std::string_view(_Buffer).substr(length));
    if (!next || !next->SameStream(*header))
        return;
    Mp3Start start = ReadTag(std::string_view(_Buffer).substr(0, length), *header).value_or(Mp3Start{});
    start.TagFrameStart = _Offset;
    start.SampleRate = header->SampleRate();
    start.FrameSamples = header->Samples();
    start.First = start.TagFrameSize > 0 ? *next : *header;
    _Result = start;
}

std::optional<Mp3Start> ProbeMp3(std::istream& stream)
{
    Mp3Probe probe;
    std::array<char, 4096> chunk;
    while (stream.read(chunk.data(), chunk.size()) || stream.gcount() > 0)
        if (!probe.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(stream.gcount()))))
            break;
    return probe.Result();
}

bool IsMp3Name(std::string_view name)
{
    constexpr std::string_view Extension = ".mp3";
    if (name.size() < Extension.size())
        return false;
    const std::string_view end = name.substr(name.size() - Extension.size());
    return std::equal(end.begin(), end.end(), Extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

} // namespace Audio
