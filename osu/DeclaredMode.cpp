/*
 * Walks the text line by line, remembering whether the current section is [General], and takes the
 * mode from its Mode lines. The last such line wins.
 */
#include "osu/DeclaredMode.h"

#include "osu/NumberReaders.h"

#include <algorithm>

namespace Osu {

std::uint8_t DeclaredMode(std::string_view beatmapText)
{
    std::uint8_t mode = 0;
    bool general = false;
    while (!beatmapText.empty()) {
        const std::size_t end = std::min(beatmapText.find('\n'), beatmapText.size());
        std::string_view line = beatmapText.substr(0, end);
        // The last line may have no line feed, so the step past it is capped at what remains.
        beatmapText.remove_prefix(std::min(end + 1, beatmapText.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.size() > 1 && line.front() == '[') {
            general = line == "[General]";
            continue;
        }
        const std::size_t colon = line.find(':');
        if (!general || colon == std::string_view::npos || line.substr(0, colon) != "Mode")
            continue;
        std::string_view value = line.substr(colon + 1);
        // For a value of spaces alone the search gives npos, which the cap turns into removing
        // them all.
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        mode = static_cast<std::uint8_t>(_Detail::ReadUnsigned(value));
    }
    return mode;
}

} // namespace Osu
