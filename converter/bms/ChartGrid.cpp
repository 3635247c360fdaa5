#include "converter/bms/ChartGrid.h"

#include "bms/BmsIds.h"
#include "converter/bms/ChartIds.h"
#include "converter/bms/Signatures.h"
#include "converter/TscException.h"
#include "text/Message.h"

#include <cmath>
#include <string>

namespace Tapscribe::_Detail {

void FailOutsideChart(double position)
{
    if (!std::isfinite(position))
        throw TscException(Text::MessageIn(Signatures::GenerateBmsBeatmap, "Note position is not a finite number"));
    // Before the chart's start the 16-bit measure counter stands at 65535. Beyond the last
    // measure the error names the true measure number, taken before any narrowing.
    if (position < 0.0)
        ThrowMeasureOutOfRange(65535.0);
    ThrowMeasureOutOfRange(std::floor(position));
}

} // namespace Tapscribe::_Detail
