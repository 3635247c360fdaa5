/*
 * Gives the BMS steps fixed texts to name themselves by in error messages. Each text is a constant
 * pointer to a string literal built from adjacent pieces, which the compiler joins without adding
 * anything, so a space between two words has to sit inside one of the pieces. Being literals, the
 * texts do not follow the declarations: a changed parameter or return type has to be carried over
 * by hand.
 */
#pragma once

// A message raised inside the BMS steps of the converter names the operation that raised it by its
// signature, spelled as MSVC's __FUNCSIG__ spells it, so that every build gives the same texts.

namespace Tapscribe::_Detail::Signatures {

// Default template arguments are written out, and nested closing brackets keep a space between
// them, as in "double> >".
inline constexpr const char* GenerateBpms =
    "class std::vector<double,class std::allocator<double> > __cdecl "
    "Tapscribe::TscConverter::_GenerateBpms(const class Osu::OsuBeatmap &)";
inline constexpr const char* GenerateNotes =
    "class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > __cdecl Tapscribe::TscConverter::_GenerateNotes(const class "
    "Osu::OsuBeatmap &,const class std::vector<double,class std::allocator<double> > &,const class "
    "std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >,class "
    "std::allocator<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > > > "
    "&,const class std::vector<class std::basic_string<char,struct std::char_traits<char>,class "
    "std::allocator<char> >,class std::allocator<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > > &)";
// The note list comes before the doubles here, while the signature above takes the doubles as an
// input for making the notes.
inline constexpr const char* GenerateBmsBeatmap =
    "class Bms::BmsBeatmap __cdecl Tapscribe::TscConverter::_GenerateBmsBeatmap(const class Osu::OsuBeatmap "
    "&,const class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > &,const class std::vector<double,class std::allocator<double> > &,const "
    "class std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> "
    ">,class std::allocator<class std::basic_string<char,struct std::char_traits<char>,class "
    "std::allocator<char> > > > &,const class std::vector<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> >,class std::allocator<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > > &)";
} // namespace Tapscribe::_Detail::Signatures
