#pragma once

#include "bms/BmsDataUnits.h"
#include "bms/BmsIds.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Bms::_Detail {

inline constexpr char Base36Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Every id's two characters, so that a payload of a million ids is a million table reads.
inline constexpr auto ReferenceIdTexts = [] {
    std::array<char, 2 * (BmsReferenceId::MaxValue + 1)> texts{};
    for (std::size_t value = 0; value <= BmsReferenceId::MaxValue; ++value) {
        texts[2 * value] = Base36Digits[value / 36];
        texts[2 * value + 1] = Base36Digits[value % 36];
    }
    return texts;
}();

// Value is a public field and can be set past "ZZ" by hand; such a value is written with as
// many base-36 digits as it needs (1296 gives "100") instead of reading past the table.
void AppendLongReferenceIdText(std::string& text, std::uint16_t value);

inline void AppendReferenceIdText(std::string& text, BmsReferenceId id)
{
    if (id.Value > BmsReferenceId::MaxValue) {
        AppendLongReferenceIdText(text, id.Value);
        return;
    }
    text.append(&ReferenceIdTexts[2 * id.Value], 2);
}

// Writes two characters at out, which must have room for them; for ids within range only.
inline char* WriteReferenceIdText(char* out, BmsReferenceId id)
{
    out[0] = ReferenceIdTexts[2 * id.Value];
    out[1] = ReferenceIdTexts[2 * id.Value + 1];
    return out + 2;
}

// Calls visit(place) for every id of the list that is not "00", in order, while visit returns
// true. Lists are mostly empty slots: eight ids are read as two 64-bit words and skipped
// together when both are zero, and a word's occupied lanes are found from its bits.
template <class Visit>
void ForEachOccupied(const std::vector<BmsReferenceId>& list, Visit&& visit)
{
    static_assert(sizeof(BmsReferenceId) == sizeof(std::uint16_t));
    constexpr std::size_t Lanes = 4;
    constexpr std::size_t Block = 2 * Lanes;
    std::size_t place = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t Low15 = 0x7FFF7FFF7FFF7FFF;
        constexpr std::uint64_t Tops = 0x8000800080008000;
        const std::size_t blocks = list.size() / Block;
        for (std::size_t block = 0; block < blocks; ++block) {
            std::uint64_t words[2];
            std::memcpy(words, list.data() + block * Block, sizeof words);
            if ((words[0] | words[1]) == 0)
                continue;
            for (std::size_t half = 0; half < 2; ++half) {
                const std::uint64_t word = words[half];
                // Each lane's top bit is set where the lane is not zero, without carries between lanes.
                for (std::uint64_t tops = (((word & Low15) + Low15) | word) & Tops; tops != 0; tops &= tops - 1)
                    if (!visit(block * Block + half * Lanes + static_cast<std::size_t>(std::countr_zero(tops)) / 16))
                        return;
            }
        }
        place = blocks * Block;
    }
    for (; place < list.size(); ++place)
        if (list[place].Value != 0 && !visit(place))
            return;
}

// At least three decimal digits with leading zeros: 7 gives "007"; a hand-set 1000 gives "1000".
void AppendSectionIdText(std::string& text, BmsSectionId id);

// The five characters of a line key of the usual widths (measure at most 999, channel at most
// 99) written at out; false, writing nothing, for any other key.
inline bool WriteUsualLineKey(char* out, BmsSectionId section, std::uint8_t channel)
{
    if (section.Value > BmsSectionId::MaxValue || (channel > 99 && channel != ScrollChannel))
        return false;
    out[0] = static_cast<char>('0' + section.Value / 100);
    out[1] = static_cast<char>('0' + section.Value / 10 % 10);
    out[2] = static_cast<char>('0' + section.Value % 10);
    if (channel == ScrollChannel) {
        out[3] = 'S';
        out[4] = 'C';
        return true;
    }
    out[3] = static_cast<char>('0' + channel / 10);
    out[4] = static_cast<char>('0' + channel % 10);
    return true;
}

// Measure and channel of a main-data line, "01216" for channel 16 in measure 12, "012SC" for
// the scroll channel. Other channels above 99 have no two-digit name; they keep all their
// digits rather than turning the tens digit into a letter.
void AppendLineKey(std::string& text, BmsSectionId section, std::uint8_t channel);

} // namespace Bms::_Detail
