#include "converter/ChartGrid.h"

#include "bms/BmsIds.h"
#include "converter/ChartIds.h"
#include "converter/TscException.h"

#include <cmath>
#include <string>

namespace Tapscribe::_Detail {

namespace {

const char* const GenerateBmsBeatmapSignature =
    "class Bms::BmsBeatmap __cdecl Tapscribe::TscConverter::_GenerateBmsBeatmap(const class Osu::OsuBeatmap "
    "&,const class std::vector<struct Tapscribe::TscConverter::_Note,class std::allocator<struct "
    "Tapscribe::TscConverter::_Note> > &,const class std::vector<double,class std::allocator<double> > &,const "
    "class std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> "
    ">,class std::allocator<class std::basic_string<char,struct std::char_traits<char>,class "
    "std::allocator<char> > > > &,const class std::vector<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> >,class std::allocator<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > > &)";

constexpr double MeasureCount = Bms::BmsSectionId::MaxValue + 1.0;

// Only for 0 <= position < 1000: the fraction lies in [0, 1), and its product with the grid
// size stays below the grid size but for rounding, which the bound catches.
Tick TickInRange(double position, std::uint8_t gridSize)
{
    const double measure = std::floor(position);
    const auto slot = static_cast<unsigned>((position - measure) * gridSize);
    const unsigned lastSlot = gridSize - 1u;
    return static_cast<Tick>(measure) * gridSize + (slot < lastSlot ? slot : lastSlot);
}

} // namespace

Tick TickOf(double position, std::uint8_t gridSize)
{
    if (!std::isfinite(position))
        throw TscException(std::string("in ") + GenerateBmsBeatmapSignature +
                           ": Note position is not a finite number");
    // Before the chart's start the 16-bit measure counter stands at 65535. Beyond the last
    // measure the error names the true measure number, taken before any narrowing.
    if (position < 0.0)
        ThrowMeasureOutOfRange(65535.0);
    if (position >= MeasureCount)
        ThrowMeasureOutOfRange(std::floor(position));
    return TickInRange(position, gridSize);
}

std::optional<Tick> TickInChart(double position, std::uint8_t gridSize)
{
    if (!(position >= 0.0 && position < MeasureCount))
        return std::nullopt;
    return TickInRange(position, gridSize);
}

} // namespace Tapscribe::_Detail
