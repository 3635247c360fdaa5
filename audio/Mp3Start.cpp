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

// A Layer III frame header, the only layer an .mp3 holds.
struct FrameHeader {
    bool Mpeg1 = false;
    bool Protected = false;
    bool Mono = false;
    std::uint32_t SampleRate = 0;
    std::uint32_t Length = 0; // bytes; 0 for a free-format frame, whose length no header gives
    std::uint8_t Version = 0;

    std::uint32_t Samples() const { return Mpeg1 ? 1152 : 576; }
    bool SameStream(const FrameHeader& other) const
    {
        return Version == other.Version && SampleRate == other.SampleRate;
    }
};

std::optional<FrameHeader> ReadHeader(std::string_view bytes)
{
    constexpr std::array<std::uint32_t, 15> Mpeg1Rates{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    constexpr std::array<std::uint32_t, 15> Mpeg2Rates{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    constexpr std::array<std::uint32_t, 3> SampleRates{44100, 48000, 32000};
    const std::uint8_t b1 = Byte(bytes, 1);
    const std::uint8_t b2 = Byte(bytes, 2);
    const std::uint8_t version = (b1 >> 3) & 3; // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const std::uint8_t layer = (b1 >> 1) & 3;   // 1: Layer III
    const std::uint8_t bitrate = b2 >> 4;
    const std::uint8_t rate = (b2 >> 2) & 3;
    if (Byte(bytes, 0) != 0xFF || (b1 & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrate == 15 || rate == 3)
        return std::nullopt;
    FrameHeader header;
    header.Version = version;
    header.Mpeg1 = version == 3;
    header.Protected = (b1 & 1) == 0;
    header.Mono = (Byte(bytes, 3) >> 6) == 3;
    header.SampleRate = SampleRates[rate] >> (header.Mpeg1 ? 0 : version == 2 ? 1 : 2);
    const std::uint32_t kbps = (header.Mpeg1 ? Mpeg1Rates : Mpeg2Rates)[bitrate];
    const std::uint32_t padding = (b2 >> 1) & 1;
    header.Length = kbps == 0 ? 0 : (header.Mpeg1 ? 144000 : 72000) * kbps / header.SampleRate + padding;
    return header;
}

// The samples osu! drops past a frame tagged Xing or Info: none without a LAME extension
// naming its encoder. Nothing when the frame holds no such tag.
std::optional<std::uint32_t> TagGaplessSamples(std::string_view frame, const FrameHeader& header)
{
    const std::size_t sideInfo = header.Mpeg1 ? (header.Mono ? 17 : 32) : (header.Mono ? 9 : 17);
    const std::size_t tag = 4 + (header.Protected ? 2 : 0) + sideInfo;
    if (tag + 8 > frame.size())
        return std::nullopt;
    const std::string_view word = frame.substr(tag, 4);
    if (word != "Xing" && word != "Info")
        return std::nullopt;
    // Frames, bytes, table of contents and quality, each there when its flag is set.
    const std::uint8_t flags = Byte(frame, tag + 7);
    const std::size_t lame = tag + 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) +
                             (flags & 8 ? 4 : 0);
    constexpr std::size_t NameSize = 9;
    constexpr std::size_t DelayAt = 21; // past name, revision, lowpass, gains, flags, bitrate
    if (lame + DelayAt + 3 > frame.size())
        return 0;
    const std::string_view name = frame.substr(lame, NameSize);
    if (std::all_of(name.begin(), name.end(), [](char c) { return c == '\0'; }))
        return 0;
    const std::uint32_t delay = (std::uint32_t{Byte(frame, lame + DelayAt)} << 4) | (Byte(frame, lame + DelayAt + 1) >> 4);
    return delay + DecoderDelay;
}

} // namespace

double Mp3Start::LagAsIs() const
{
    if (TagFrameSize == 0)
        return 0.0;
    return 1000.0 * (FrameSamples + GaplessSamples) / SampleRate;
}

double Mp3Start::LagWithoutTagFrame() const
{
    return 1000.0 * GaplessSamples / SampleRate;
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
    const std::optional<FrameHeader> header = ReadHeader(_Buffer);
    _Stage = Stage::Done;
    if (!header)
        return;
    Mp3Start start{_Offset, 0, header->SampleRate, header->Samples(), 0};
    if (header->Length == 0) {
        _Result = start;
        return;
    }
    // The next frame must follow: two frames in a row tell an MP3 from bytes that look like one.
    if (_Buffer.size() < header->Length + 4) {
        _Stage = Stage::Frame;
        return;
    }
    const std::optional<FrameHeader> next = ReadHeader(std::string_view(_Buffer).substr(header->Length));
    if (!next || !next->SameStream(*header))
        return;
    if (const auto gapless = TagGaplessSamples(std::string_view(_Buffer).substr(0, header->Length), *header)) {
        start.TagFrameSize = header->Length;
        start.GaplessSamples = *gapless;
    }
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
