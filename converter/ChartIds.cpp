#include "converter/ChartIds.h"

#include "bms/BmsException.h"

#include <charconv>
#include <limits>

namespace Tapscribe::_Detail {

namespace {

// The signatures of the assignments that raise these errors for 16-bit numbers.
const char* const ReferenceIdSignature = "struct Bms::BmsReferenceId &__cdecl Bms::BmsReferenceId::operator =(const "
                                         "unsigned short &) throw(class Bms::BmsException)";
const char* const SectionIdSignature = "struct Bms::BmsSectionId &__cdecl Bms::BmsSectionId::operator =(const "
                                       "unsigned short &) throw(class Bms::BmsException)";

// "1e+300" would not be the number: a whole double is written with all its digits.
std::string WholeNumberText(double whole)
{
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
    return std::string(digits, result.ptr);
}

} // namespace

std::string ReferenceIdRangeMessage(const std::string& given)
{
    return std::string("in ") + ReferenceIdSignature + ": BmsReferenceId out of range. (Given " + given +
           ", expect [0, " + std::to_string(Bms::BmsReferenceId::MaxValue) + "])";
}

std::string SectionIdRangeMessage(const std::string& given)
{
    return std::string("in ") + SectionIdSignature + ": BmsSectionId out of range. (Given " + given +
           ", expect [0, " + std::to_string(Bms::BmsSectionId::MaxValue) + "])";
}

Bms::BmsReferenceId ReferenceIdOf(std::uint64_t number)
{
    if (number <= std::numeric_limits<std::uint16_t>::max())
        return Bms::BmsReferenceId(static_cast<std::uint16_t>(number)); // raises its own error above 1295
    throw Bms::BmsException(ReferenceIdRangeMessage(std::to_string(number)));
}

void ThrowMeasureOutOfRange(double measure)
{
    if (measure >= 0.0 && measure <= std::numeric_limits<std::uint16_t>::max())
        (void)Bms::BmsSectionId(static_cast<std::uint16_t>(measure)); // raises its own error above 999
    throw Bms::BmsException(SectionIdRangeMessage(WholeNumberText(measure)));
}

} // namespace Tapscribe::_Detail
