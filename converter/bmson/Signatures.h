#pragma once

// A message raised inside the bmson steps of the converter names the operation that raised it by its
// signature, spelled as MSVC's __FUNCSIG__ spells it, so that every build gives the same texts.

namespace Tapscribe::_Detail::Signatures {

inline constexpr const char* GenerateBmsonNotes =
    "class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > __cdecl Tapscribe::TscConverter::_GenerateBmsonNotes(const class "
    "Osu::OsuBeatmap &)";
// The step has since taken the timing sections as well; its messages keep the text they had.
inline constexpr const char* GenerateBmsonBeatmap =
    "class Bmson::BmsonBeatmap __cdecl Tapscribe::TscConverter::_GenerateBmsonBeatmap(const class "
    "Osu::OsuBeatmap &,const class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > &,const class Tapscribe::_Detail::PulseMap &,const class "
    "std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >,class "
    "std::allocator<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > > > "
    "&,const class std::vector<class std::basic_string<char,struct std::char_traits<char>,class "
    "std::allocator<char> >,class std::allocator<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > > &)";

} // namespace Tapscribe::_Detail::Signatures
