#pragma once

#include <cstdint>
#include <string_view>

namespace Osu {

// The mode that the [General] section names, read as the reader reads the key (0 without
// one), from a text the reader may refuse: tells a beatmap of another mode from a broken
// mania one without reading it whole.
std::uint8_t DeclaredMode(std::string_view beatmapText);

} // namespace Osu
