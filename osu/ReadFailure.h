#pragma once

#include <string_view>

namespace Osu::_Detail {

// Ends a read with OsuException: "in " + the reader's signature + ": " + reason + detail, as in
// "... : [General] Unknown key NotAKey". Every rejection of a line goes through here.
[[noreturn]] void FailRead(std::string_view reason, std::string_view detail = {});

} // namespace Osu::_Detail
