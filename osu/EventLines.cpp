#include "osu/EventLines.h"

#include "osu/FieldSplitter.h"
#include "osu/NumberReaders.h"
#include "osu/ReadFailure.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>

namespace Osu::_Detail {

namespace {

using _Fields = std::span<const std::string_view>;

std::shared_ptr<OsuEvent> BuildSoundEffect(_Fields fields)
{
    auto event = std::make_shared<OsuSoundEffectEvent>();
    event->Time = static_cast<std::int32_t>(ReadSigned(fields[1]));
    event->Layer = static_cast<std::uint8_t>(ReadUnsigned(fields[2]));
    event->Filename = StripQuotes(fields[3]);
    event->Volume = static_cast<std::uint8_t>(ReadUnsigned(fields[4]));
    return event;
}

std::shared_ptr<OsuEvent> BuildVideo(_Fields fields)
{
    auto event = std::make_shared<OsuVideoEvent>();
    event->Time = static_cast<std::int32_t>(ReadSigned(fields[1]));
    event->Filename = StripQuotes(fields[2]);
    return event;
}

// Fields 2, 4 and 5 (time and offsets) are not kept.
std::shared_ptr<OsuEvent> BuildBackground(_Fields fields)
{
    auto event = std::make_shared<OsuBackgroundEvent>();
    event->Filename = StripQuotes(fields[2]);
    return event;
}

struct _EventKind {
    std::string_view FirstField;
    std::size_t FieldCount;
    std::string_view SyntaxError;
    std::shared_ptr<OsuEvent> (*Build)(_Fields fields);
};

// Tested in this order; any other first field (breaks, storyboard, "1" videos) is ignored.
constexpr _EventKind EventKinds[] = {
    {"Sample", 5, "[Events] Sound effect: Syntax error", BuildSoundEffect},
    {"Video", 3, "[Events] Video: Syntax error", BuildVideo},
    {"0", 5, "[Events] Background: Syntax error", BuildBackground},
};

} // namespace

// "0,0,\"bg.jpg\",0,0": the first field names the kind; kinds the model does not keep
// (breaks, storyboard) are skipped, kinds it keeps must have their exact field count.
void ReadEventLine(std::string_view line, OsuBeatmap& beatmap, std::vector<std::string_view>& fields)
{
    SplitFields(line, ',', fields);
    if (fields.empty())
        FailRead("[Events] Syntax error");

    const auto kind = std::find_if(std::begin(EventKinds), std::end(EventKinds),
        [&](const _EventKind& candidate) { return candidate.FirstField == fields.front(); });
    if (kind == std::end(EventKinds))
        return;
    if (fields.size() != kind->FieldCount)
        FailRead(kind->SyntaxError);
    beatmap.Events.push_back(kind->Build(fields));
}

} // namespace Osu::_Detail
