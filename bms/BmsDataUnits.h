#pragma once

#include "bms/BmsIds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Bms {

// Channels are held as the decimal value of their two-digit names ("11" is 11). SC, the
// scroll speed beatoraja reads (from #SCROLLxx definitions), has no decimal name: it is held
// as this value and written as "SC".
inline constexpr std::uint8_t ScrollChannel = 254;

// One main-data line: the contents of one channel within one measure.
class BmsDataUnit {
public:
    BmsDataUnit(BmsSectionId section, std::uint8_t channel) : Section(section), Channel(channel) {}
    virtual ~BmsDataUnit() = 0;

    // "01216" for channel 16 in measure 12; the writer adds "#" and ":".
    std::string LineKey() const;

    const BmsSectionId Section;
    const std::uint8_t Channel;
};

// The measure divided into List.size() equal slots; id "00" is an empty slot.
class BmsReferenceListDataUnit : public BmsDataUnit {
public:
    using BmsDataUnit::BmsDataUnit;

    // Shortest list that keeps every non-empty slot at its fraction of the measure.
    void Compact();

    std::vector<BmsReferenceId> List;
};

class BmsIntegerListDataUnit : public BmsDataUnit {
public:
    using BmsDataUnit::BmsDataUnit;

    std::vector<std::uint8_t> List;
};

// One number for the whole measure, e.g. a measure length ("#00102:0.75").
class BmsDecimalDataUnit : public BmsDataUnit {
public:
    using BmsDataUnit::BmsDataUnit;

    double Value = 0.0;
};

} // namespace Bms
