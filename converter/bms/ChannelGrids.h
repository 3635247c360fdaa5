#pragma once

#include "bms/BmsIds.h"
#include "converter/TscConverter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tapscribe {

// The notes of one measure on every channel but 1, by channel and grid slot; a later note
// in a taken slot replaces the earlier one. Rows are fixed and "00" marks an empty slot, so
// filling a measure allocates nothing.
struct TscConverter::_ChannelGrids {
    using Row = std::array<Bms::BmsReferenceId, 256>; // any 8-bit slot

    _ChannelGrids() : Rows(256, EmptyRow()) {}

    void Set(std::uint8_t channel, std::uint8_t slot, Bms::BmsReferenceId id)
    {
        Rows[channel][slot] = id;
        Used[channel] = true;
    }

    // Empties the channels used so far; the rows stay allocated.
    void Clear()
    {
        for (std::size_t channel = 0; channel < Used.size(); ++channel)
            if (Used[channel]) {
                Rows[channel] = EmptyRow();
                Used[channel] = false;
            }
    }

    // Made once: an id checks its value as it is set.
    static const Row& EmptyRow()
    {
        static const Row empty = [] {
            Row row;
            row.fill(Bms::BmsReferenceId(std::uint16_t{0}));
            return row;
        }();
        return empty;
    }

    std::vector<Row> Rows;           // one per 8-bit channel
    std::array<bool, 256> Used = {}; // channels that received a note
};

} // namespace Tapscribe
