/*
 * Builds the whole message before throwing; detail follows reason directly, so a reason must bring
 * its own separating space.
 */
#include "osu/ReadFailure.h"

#include "osu/OsuException.h"
#include "osu/Signatures.h"
#include "text/Message.h"

#include <string>

namespace Osu::_Detail {

void FailRead(std::string_view reason, std::string_view detail)
{
    std::string message = Text::MessageIn(Signatures::OsuBeatmapReaderCall, reason);
    message += detail;
    throw OsuException(std::move(message));
}

} // namespace Osu::_Detail
