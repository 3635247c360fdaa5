#include "converter/bms/ChartIds.h"

#include "bms/BmsException.h"

#include <charconv>

namespace Tapscribe::_Detail {

namespace {

// "1e+300" would not be the number: a whole double is written with all its digits.
std::string WholeNumberText(double whole)
{
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
    return std::string(digits, result.ptr);
}

} // namespace

Bms::BmsReferenceId ReferenceIdOf(std::uint64_t number)
{
    if (number <= Bms::BmsReferenceId::MaxValue)
        return Bms::BmsReferenceId(static_cast<std::uint16_t>(number));
    throw Bms::BmsException(Bms::_Detail::ReferenceIdRangeMessage(std::to_string(number)));
}

void ThrowMeasureOutOfRange(double measure)
{
    throw Bms::BmsException(Bms::_Detail::SectionIdRangeMessage(WholeNumberText(measure)));
}

} // namespace Tapscribe::_Detail
