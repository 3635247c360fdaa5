#pragma once

#include <string_view>

// A message raised inside a model or the converter names the operation that raised it by its
// signature, spelled as MSVC's __FUNCSIG__ spells it, so that every build gives the same texts.

namespace Osu::_Detail::Signatures {

inline constexpr std::string_view OsuBeatmapReaderCall =
    "class std::basic_istream<char,struct std::char_traits<char> > &__cdecl "
    "Osu::_Detail::OsuBeatmapReader::operator ()(class std::basic_istream<char,struct std::char_traits<char> > &,"
    "class Osu::OsuBeatmap &) throw(class Osu::OsuException)";

} // namespace Osu::_Detail::Signatures
