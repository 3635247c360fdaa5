/*
 * Turns a position with no place on the chart's grid into an error: one message for NaN and
 * infinities, the measure-number range error for the rest. Positions count in measures, so the
 * whole part is the measure number.
 */
#include "converter/ChartGrid.h"

#include "bms/BmsIds.h"
#include "converter/ChartIds.h"
#include "converter/TscException.h"

#include <cmath>
#include <string>

namespace Tapscribe::_Detail {

namespace {

// The message names this operation, not FailOutsideChart, which raises it.
const char* const GenerateBmsBeatmapSignature =
    "class Bms::BmsBeatmap __cdecl Tapscribe::TscConverter::_GenerateBmsBeatmap(const class Osu::OsuBeatmap "
    "&,const class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > &,const class std::vector<double,class std::allocator<double> > &,const "
    "class std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> "
    ">,class std::allocator<class std::basic_string<char,struct std::char_traits<char>,class "
    "std::allocator<char> > > > &,const class std::vector<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> >,class std::allocator<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > > &)";

} // namespace

void FailOutsideChart(double position)
{
    // Tested first: NaN is not below 0.0 and would reach the floor, and negative infinity would
    // pass for measure 65535.
    if (!std::isfinite(position))
        throw TscException(std::string("in ") + GenerateBmsBeatmapSignature +
                           ": Note position is not a finite number");
    // Before the chart's start the 16-bit measure counter stands at 65535. Beyond the last
    // measure the error names the true measure number, taken before any narrowing.
    if (position < 0.0)
        ThrowMeasureOutOfRange(65535.0);
    // 70000.2 is reported as 70000; sixteen bits would make it 4464.
    ThrowMeasureOutOfRange(std::floor(position));
}

} // namespace Tapscribe::_Detail
