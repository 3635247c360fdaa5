#pragma once

#include "bms/BmsIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

// At least three decimal digits with leading zeros: 7 gives "007"; a hand-set 1000 gives "1000".
void AppendSectionIdText(std::string& text, BmsSectionId id);

// Measure and channel of a main-data line, "01216" for channel 16 in measure 12. Channels
// above 99 have no two-digit name; they keep all their digits rather than turning the tens
// digit into a letter.
void AppendLineKey(std::string& text, BmsSectionId section, std::uint8_t channel);

} // namespace Bms::_Detail
