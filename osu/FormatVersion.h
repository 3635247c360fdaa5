#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Osu {

// The format version that the beatmap's first line declares ("osu file format v14"), as the
// game reads it: past a UTF-8 byte-order mark and blank lines, spaces trimmed. Nothing when the
// first line is no such header. Only the first line is looked at, so the start of a file
// serves.
std::optional<std::uint32_t> DeclaredFormatVersion(std::string_view beatmapText);

} // namespace Osu
