#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Bmson::_Detail {

// A JSON string: quoted, with quote, backslash and control characters escaped. The text
// must be UTF-8 already; other bytes pass unchanged.
void AppendJsonString(std::string& json, std::string_view text);

// The shortest text that reads back as the same double. False, appending nothing, for NaN
// and infinities, which JSON has no form for.
bool AppendJsonNumber(std::string& json, double value);

} // namespace Bmson::_Detail
