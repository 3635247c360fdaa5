#pragma once

#include <string>
#include <string_view>

namespace Tapscribe::_Detail {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF).
bool IsUtf8(std::string_view text);

// The text with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string RepairedUtf8(std::string_view text);

} // namespace Tapscribe::_Detail
