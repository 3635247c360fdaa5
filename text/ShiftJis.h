#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Text {

// UTF-8 text as Shift_JIS in Windows' form (code page 932), the encoding in which BMS players
// read a .bms: the bytes, or nothing when a character has no form there that reads back as
// itself (or the text is not UTF-8). Each system's own converter does the work.
std::optional<std::string> ToShiftJis(std::string_view utf8);

} // namespace Text
