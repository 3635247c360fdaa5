#pragma once

#include <string>
#include <string_view>

namespace Tapscribe {

// A message as it may reach a terminal: every control byte (below 0x20, and 0x7F) written as
// \xNN, so that no input text can move the cursor, send an escape sequence or split the
// message's line. Every error and warning line goes through here.
std::string PrintedText(std::string_view message);

} // namespace Tapscribe
