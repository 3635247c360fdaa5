#include "songs/Mp3Copy.h"

#include "audio/SilentFrame.h"

#include <algorithm>

namespace Tapscribe::Songs {

Splice Mp3CopyPlan::At(std::uint8_t bitrate) const
{
    if (!Timed && bitrate == Format.BitrateIndex)
        return {Start, Size, {}};
    return {Start, Size, Audio::SilentFrame(Format, bitrate)};
}

std::vector<Splice> Mp3CopyPlan::Candidates(std::string_view copyHead) const
{
    if (Bitrate)
        return {At(*Bitrate)};
    std::vector<Splice> candidates;
    const std::optional<Audio::Mp3Frame> header = Audio::ReadMp3Frame(copyHead);
    if (header && header->SameStream(Format) && header->Length() > 0)
        candidates.push_back({Start, Size, Audio::SilentFrame(Format, header->BitrateIndex)});
    if (!Timed)
        candidates.push_back({Start, Size, {}});
    return candidates;
}

Splice CountedSplice(const Mp3CopyPlan& plan, SongSource& source, std::size_t entry, std::uint64_t limit,
                     std::optional<std::string>& kept)
{
    Audio::Mp3FrameTally tally(plan.Start + plan.Size, plan.Format);
    if (source.Inflates() && source.Entries().at(entry).Size <= limit) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(source.Entries().at(entry).Size));
        source.Read(entry, [&](std::string_view chunk) {
            bytes += chunk;
            tally.Feed(chunk);
        });
        kept = std::move(bytes);
    } else {
        source.ReadHead(entry, [&](std::string_view chunk) { return tally.Feed(chunk); });
    }
    return plan.At(Audio::SilentBitrateIndex(plan.Format, tally.Frames(), tally.Bytes()));
}

} // namespace Tapscribe::Songs
