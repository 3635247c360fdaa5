#pragma once

#include <cstdint>

namespace Tapscribe::_Detail {

// BMS channels, held as the decimal value of their two-digit names.
constexpr std::uint8_t BgmChannel = 1;     // background sounds
constexpr std::uint8_t LengthChannel = 2;  // measure length
constexpr std::uint8_t BgaChannel = 4;     // background pictures
constexpr std::uint8_t BpmChannel = 8;     // tempo change by #BPMxx definition
constexpr std::uint8_t LongNoteShift = 40; // key channel 11 holds on long-note channel 51

} // namespace Tapscribe::_Detail
