#include "converter/bms/ChartIds.h"

#include "bms/BmsException.h"

#include "text/NumberText.h"

namespace Tapscribe::_Detail {

namespace {

// "1e+300" would not be the number: a whole double is written with all its digits.
std::string WholeNumberText(double whole)
{
    std::string text;
    Text::AppendWhole(text, whole);
    return text;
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
