#pragma once

#include "bms/BmsIds.h"
#include "converter/TscConverter.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tapscribe {

// The notes of one measure on every channel but 1, by channel and grid slot; a later note
// in a taken slot replaces the earlier one. "00" marks an empty slot. A chart uses a dozen of
// the 256 channels, so a channel's row is made when it first gets a note and kept for the
// measures after: filling and clearing a measure touch only the channels it used.
struct TscConverter::_ChannelGrids {
    using Row = std::array<Bms::BmsReferenceId, 256>; // any 8-bit slot

    void Set(std::uint8_t channel, std::uint8_t slot, Bms::BmsReferenceId id)
    {
        if (_RowOf[channel] == NoRow) {
            _RowOf[channel] = static_cast<std::uint16_t>(_Rows.size());
            _Rows.push_back(EmptyRow());
        }
        _Rows[_RowOf[channel]][slot] = id;
        _Used[channel / 64] |= std::uint64_t{1} << (channel % 64);
    }

    // The channels that received a note.
    std::size_t UsedCount() const
    {
        std::size_t count = 0;
        for (const std::uint64_t word : _Used)
            count += static_cast<std::size_t>(std::popcount(word));
        return count;
    }

    bool Used(std::uint8_t channel) const { return (_Used[channel / 64] >> (channel % 64)) & 1; }

    // The id in a slot of a channel; "00" where the measure has none.
    Bms::BmsReferenceId At(std::uint8_t channel, std::uint8_t slot) const
    {
        return Used(channel) ? _Rows[_RowOf[channel]][slot] : EmptyRow()[slot];
    }

    // Calls visit(channel, row) for each channel that received a note, in ascending order.
    template <class Visit>
    void ForEachUsed(Visit&& visit) const
    {
        for (std::size_t word = 0; word < _Used.size(); ++word)
            for (std::uint64_t bits = _Used[word]; bits != 0; bits &= bits - 1) {
                const auto channel = static_cast<std::uint8_t>(64 * word + std::countr_zero(bits));
                visit(channel, _Rows[_RowOf[channel]]);
            }
    }

    // Empties the channels used so far; their rows stay for the next measure.
    void Clear()
    {
        ForEachUsed([this](std::uint8_t channel, const Row&) { _Rows[_RowOf[channel]] = EmptyRow(); });
        _Used = {};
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

private:
    // 256 channels could each own a row, one more than an 8-bit index names, so the index
    // of a row is 16 bits wide.
    static constexpr std::uint16_t NoRow = 0xFFFF;
    static constexpr auto NoRows = [] {
        std::array<std::uint16_t, 256> rows{};
        rows.fill(NoRow);
        return rows;
    }();

    std::array<std::uint16_t, 256> _RowOf = NoRows; // a channel's row in _Rows, NoRow before its first note
    std::vector<Row> _Rows;
    std::array<std::uint64_t, 4> _Used = {}; // channels that received a note this measure
};

} // namespace Tapscribe
