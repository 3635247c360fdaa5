#include "text/NumberText.h"

#include <algorithm>
#include <system_error>

namespace Text {

void AppendGeneral(std::string& text, double value, int significantDigits)
{
    // 17 digits tell every double apart; more would only spell out its binary expansion and
    // could overrun the buffer. Sign, 17 digits, point and "e-308" fit with room to spare.
    const int precision = std::clamp(significantDigits, 1, 17);
    char digits[40];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision);
    text.append(digits, result.ptr);
}

void AppendFixed(std::string& text, double value, int decimals)
{
    // A rating or a time never nears the largest doubles, whose 309 digits this would need;
    // to_chars then reports the overflow and the text is left as it was.
    const int precision = std::clamp(decimals, 0, 17);
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    if (result.ec == std::errc())
        text.append(digits, result.ptr);
}

void AppendShortest(std::string& text, double value)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

} // namespace Text
