#include "osu/ReadFailure.h"

#include "osu/OsuException.h"
#include "osu/Signatures.h"

#include <string>

namespace Osu::_Detail {

void FailRead(std::string_view reason, std::string_view detail)
{
    std::string message;
    message.reserve(3 + Signatures::OsuBeatmapReaderCall.size() + 2 + reason.size() + detail.size());
    message += "in ";
    message += Signatures::OsuBeatmapReaderCall;
    message += ": ";
    message += reason;
    message += detail;
    throw OsuException(std::move(message));
}

} // namespace Osu::_Detail
