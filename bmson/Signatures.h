#pragma once

// A message raised inside a model or the converter names the operation that raised it by its
// signature, spelled as MSVC's __FUNCSIG__ spells it, so that every build gives the same texts.

namespace Bmson::_Detail::Signatures {

inline constexpr const char* BmsonBeatmapToString =
    "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > __cdecl "
    "Bmson::BmsonBeatmap::ToString(void)";

} // namespace Bmson::_Detail::Signatures
