#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace Bms {

// Two base-36 characters, "00" to "ZZ" (0 to 1295), naming a definition; "00" is an empty slot.
struct BmsReferenceId {
    static constexpr std::uint16_t MaxValue = 1295;

    BmsReferenceId() = default;
    explicit BmsReferenceId(const std::uint16_t& value) { *this = value; }
    explicit BmsReferenceId(const std::string& text) { *this = text; }

    // Both leave Value unchanged and raise BmsException on a value out of range / a bad text.
    BmsReferenceId& operator=(const std::uint16_t& value);
    BmsReferenceId& operator=(const std::string& text);

    std::string ToString() const;

    friend bool operator==(const BmsReferenceId&, const BmsReferenceId&) = default;
    friend auto operator<=>(const BmsReferenceId&, const BmsReferenceId&) = default;

    std::uint16_t Value = 1;
};

// A measure number, 0 to 999.
struct BmsSectionId {
    static constexpr std::uint16_t MaxValue = 999;

    BmsSectionId() = default;
    explicit BmsSectionId(const std::uint16_t& value) { *this = value; }

    BmsSectionId& operator=(const std::uint16_t& value);

    std::string ToString() const;

    friend bool operator==(const BmsSectionId&, const BmsSectionId&) = default;
    friend auto operator<=>(const BmsSectionId&, const BmsSectionId&) = default;

    std::uint16_t Value = 1;
};

namespace _Detail {

// The range errors of the number assignments, for a number given as text: a caller that
// holds a number too wide for 16 bits reports it as these assignments word it.
std::string ReferenceIdRangeMessage(const std::string& given);
std::string SectionIdRangeMessage(const std::string& given);

} // namespace _Detail

} // namespace Bms
