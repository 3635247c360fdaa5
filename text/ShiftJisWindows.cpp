#include "text/ShiftJis.h"

#include <windows.h>

#include <climits>

namespace Text {

namespace {

constexpr UINT ShiftJis = 932;

// The UTF-16 of a text in a code page, or nothing where a byte does not belong to it.
std::optional<std::wstring> Wide(UINT codePage, std::string_view text)
{
    if (text.empty())
        return std::wstring();
    if (text.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

std::optional<std::string> ToShiftJis(std::string_view utf8)
{
    const std::optional<std::wstring> wide = Wide(CP_UTF8, utf8);
    if (!wide)
        return std::nullopt;
    if (wide->empty())
        return std::string();
    const int size = static_cast<int>(wide->size());
    // No best fit: a character Windows would write as a look-alike is one it cannot write.
    BOOL lost = FALSE;
    const int length = WideCharToMultiByte(ShiftJis, WC_NO_BEST_FIT_CHARS, wide->data(), size, nullptr, 0, nullptr, &lost);
    if (length <= 0 || lost)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(ShiftJis, WC_NO_BEST_FIT_CHARS, wide->data(), size, bytes.data(), length, nullptr, &lost);
    // As with every converter: only a text that reads back as itself is the text.
    if (lost || Wide(ShiftJis, bytes) != wide)
        return std::nullopt;
    return bytes;
}

} // namespace Text
