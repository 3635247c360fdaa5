/*
 * Finds the first line that is not blank and reads the version from it. The header must open that
 * line and a number must fill the rest, or there is no version.
 */
#include "osu/FormatVersion.h"

#include <algorithm>
#include <charconv>

namespace Osu {

namespace {

constexpr std::string_view Blanks = " \t\r\v\f";

std::string_view Trimmed(std::string_view line)
{
    line.remove_prefix(std::min(line.find_first_not_of(Blanks), line.size()));
    // On a blank line the first cut has left nothing; npos + 1 then wraps to 0, so this removes
    // nothing.
    line.remove_suffix(line.size() - std::min(line.find_last_not_of(Blanks) + 1, line.size()));
    return line;
}

} // namespace

std::optional<std::uint32_t> DeclaredFormatVersion(std::string_view beatmapText)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    constexpr std::string_view Header = "osu file format v";
    if (beatmapText.starts_with(ByteOrderMark))
        beatmapText.remove_prefix(ByteOrderMark.size());
    std::string_view line;
    while (line.empty() && !beatmapText.empty()) {
        const std::size_t end = std::min(beatmapText.find('\n'), beatmapText.size());
        line = Trimmed(beatmapText.substr(0, end));
        beatmapText.remove_prefix(std::min(end + 1, beatmapText.size()));
    }
    if (!line.starts_with(Header))
        return std::nullopt;
    line.remove_prefix(Header.size());
    std::uint32_t version = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), version);
    // The number must reach the line's end: "v14" gives 14, while "v14x", a bare "v" or a value
    // past 32 bits gives nothing.
    if (error != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return version;
}

} // namespace Osu
