#pragma once

namespace Tapscribe {

// The formats a chart is written in; converter/Charts.h has what each is called and how it
// is made.
enum class ChartFormat { Bms, Bmson };

} // namespace Tapscribe
