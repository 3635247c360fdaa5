#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Osu::_Detail {

// Read a number from the start of a text exactly as `std::istream >> value` does in the
// C locale (leading white space, sign, stop at the first character that cannot continue
// the number, 0 when there is none, the stream's results for out-of-range values), but
// without creating a stream.
inline std::int64_t ReadSigned(std::string_view text);
inline std::uint64_t ReadUnsigned(std::string_view text); // "-1" reads as all ones
double ReadReal(std::string_view text);

// Every form of integer the stream takes, such as " +12", "-7", "12abc", or 30 digits.
std::int64_t ReadSignedInAnyForm(std::string_view text);
std::uint64_t ReadUnsignedInAnyForm(std::string_view text);

// Nearly every number of a beatmap is a few plain digits: up to 18 of them overflow no 64-bit
// type and need no other rule. Inline, so that the millions of them cost no call.
inline bool ReadPlainDigits(std::string_view text, std::uint64_t& value)
{
    constexpr std::size_t SafeDigits = 18;
    if (text.empty() || text.size() > SafeDigits)
        return false;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    }
    value = magnitude;
    return true;
}

inline std::int64_t ReadSigned(std::string_view text)
{
    std::uint64_t plain = 0;
    return ReadPlainDigits(text, plain) ? static_cast<std::int64_t>(plain) : ReadSignedInAnyForm(text);
}

inline std::uint64_t ReadUnsigned(std::string_view text)
{
    std::uint64_t plain = 0;
    return ReadPlainDigits(text, plain) ? plain : ReadUnsignedInAnyForm(text);
}

} // namespace Osu::_Detail
