#pragma once

#include <string>
#include <string_view>

namespace Text {

// A message as it may reach a terminal: every byte of a control character (text/Controls.h: C0
// and C1 controls, DEL, bidirectional overrides) written as \xNN, so that no input text can move
// the cursor, send an escape sequence, split the message's line or reorder what it shows.
// Every error and warning line goes through here.
std::string PrintedText(std::string_view message);

} // namespace Text
