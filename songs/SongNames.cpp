#include "songs/SongNames.h"

#include "text/Controls.h"

#include <algorithm>
#include <array>

namespace Tapscribe::Songs {

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Windows opens these as devices whatever follows a dot, and ignores trailing dots and blanks.
bool IsDeviceName(std::string_view part)
{
    part = part.substr(0, part.find('.'));
    while (!part.empty() && part.back() == ' ')
        part.remove_suffix(1);
    const std::string folded = FoldedName(part);
    constexpr std::array<std::string_view, 6> Devices = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    if (std::find(Devices.begin(), Devices.end(), folded) != Devices.end())
        return true;
    if (!folded.starts_with("com") && !folded.starts_with("lpt"))
        return false;
    // A port's number: a digit, or the superscripts one to three, which Windows takes as well.
    const std::string_view number = std::string_view(folded).substr(3);
    constexpr std::array<std::string_view, 3> Superscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
           std::find(Superscripts.begin(), Superscripts.end(), number) != Superscripts.end();
}

// Control characters, which no terminal or file manager shows as they are, and what Windows
// cannot hold in a name: refused on every system, so that a song gives the same files
// everywhere (osu! itself runs on Windows, so no real song has them).
bool HasUnsafeByte(std::string_view name)
{
    return Text::HasControl(name) || name.find_first_of(":<>\"|?*") != std::string_view::npos;
}

// Windows drops a trailing dot or blank, so "a." would be written as "a".
bool EndsUnsafely(std::string_view part)
{
    return part.back() == '.' || part.back() == ' ';
}

} // namespace

std::optional<std::string> SafeName(std::string_view name)
{
    if (name.empty() || IsSeparator(name.front()) || HasUnsafeByte(name))
        return std::nullopt;
    std::string safe;
    std::size_t begin = 0;
    while (begin <= name.size()) {
        std::size_t end = begin;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(begin, end - begin);
        begin = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." || IsDeviceName(part) || EndsUnsafely(part))
            return std::nullopt;
        if (!safe.empty())
            safe += '/';
        safe += part;
    }
    if (safe.empty())
        return std::nullopt;
    return safe;
}

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = c == '\\' ? '/' : LowerAscii(c);
    return folded;
}

bool IsMapName(std::string_view name)
{
    return name.size() > 4 && FoldedName(name.substr(name.size() - 4)) == ".osu";
}

bool IsFolderName(std::string_view name)
{
    return !name.empty() && IsSeparator(name.back());
}

} // namespace Tapscribe::Songs
