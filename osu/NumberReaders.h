#pragma once

#include <cstdint>
#include <string_view>

namespace Osu::_Detail {

// Read a number from the start of a text exactly as `std::istream >> value` does in the
// C locale (leading white space, sign, stop at the first character that cannot continue
// the number, 0 when there is none, the stream's results for out-of-range values), but
// without creating a stream.
std::int64_t ReadSigned(std::string_view text);
std::uint64_t ReadUnsigned(std::string_view text); // "-1" reads as all ones
double ReadReal(std::string_view text);

} // namespace Osu::_Detail
