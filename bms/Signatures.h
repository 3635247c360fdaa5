#pragma once

// A message raised inside a model or the converter names the operation that raised it by its
// signature, spelled as MSVC's __FUNCSIG__ spells it, so that every build gives the same texts.

namespace Bms::_Detail::Signatures {

inline constexpr const char* ReferenceIdFromNumber =
    "struct Bms::BmsReferenceId &__cdecl Bms::BmsReferenceId::operator =(const unsigned short &) "
    "throw(class Bms::BmsException)";
inline constexpr const char* ReferenceIdFromText =
    "struct Bms::BmsReferenceId &__cdecl Bms::BmsReferenceId::operator =(const class "
    "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > &) "
    "throw(class Bms::BmsException)";
inline constexpr const char* SectionIdFromNumber =
    "struct Bms::BmsSectionId &__cdecl Bms::BmsSectionId::operator =(const unsigned short &) "
    "throw(class Bms::BmsException)";

} // namespace Bms::_Detail::Signatures
