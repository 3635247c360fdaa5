#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace TapscribeFuzz {

// One decoder, alone, on a stranger's file. The first byte of the input steers how it is read
// (bit 0: mono; bit 1: Length() asked before the frames rather than after; bits 2-3: frames per
// Read, 1, 100, 1024 or 4096; bits 4-7: where the one seek goes, k/15 of the length, 15 past
// its end); the rest is the file, handed to Audio::OpenDecoder. Only an AudioException may
// leave the decoder; a format, a length or a count of frames that no file of these bytes can
// have, a Read giving more than asked, or anything printed on standard output or error, is a
// finding.
void FuzzDecoding(std::uint8_t steering, std::string_view file);

// The bytes with magic before them, unless they begin with it already: the form that takes the
// fuzzer straight to the decoder it is for.
std::string WithMagic(std::string_view bytes, std::string_view magic);

} // namespace TapscribeFuzz
