#pragma once

#include <string_view>
#include <vector>

namespace Osu::_Detail {

// Cuts text at every delimiter that is not inside double quotes; the quotes stay in the
// pieces. Always yields at least one piece: "" gives {""}, "a," gives {"a", ""}.
// The pieces view into text; the vector is cleared first so that callers can reuse it.
// Returns whether the text holds a quote.
bool SplitFields(std::string_view text, char delimiter, std::vector<std::string_view>& pieces);

// The same cut one character at a time, with nothing but the quote flag: the path SplitFields
// takes once it meets a quote, and the measure its sixteen-at-a-time path is tested against.
bool SplitFieldsPlainly(std::string_view text, char delimiter, std::vector<std::string_view>& pieces);

// "\"bg.jpg\"" gives "bg.jpg". A text of two or more characters that opens with a double
// quote loses its first and last character, whatever the last one is; others are unchanged.
std::string_view StripQuotes(std::string_view text);

} // namespace Osu::_Detail
