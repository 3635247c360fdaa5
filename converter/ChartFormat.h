#pragma once

#include <optional>
#include <string_view>

namespace Tapscribe {

// The chart a run writes, chosen by the output's extension (lower case only).
enum class ChartFormat { Bms, Bmson };

inline std::optional<ChartFormat> FormatOfOutput(std::string_view path)
{
    if (path.ends_with(".bms"))
        return ChartFormat::Bms;
    if (path.ends_with(".bmson"))
        return ChartFormat::Bmson;
    return std::nullopt;
}

} // namespace Tapscribe
