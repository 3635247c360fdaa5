#pragma once

// The Vorbis identification and setup headers weighed before libvorbis takes them: libvorbis
// allocates a codebook's tables from the sizes it declares before it finds the packet too short
// to hold them (256 codebooks of 8 million entries in 3 kB ask for 2 GB).

#include <cstdint>
#include <string_view>

namespace Audio {

// The most entries (each times its dimensions) that all codebooks of a setup header may
// declare together. libvorbis's encoder writes at most 63,654 (oggenc, ffmpeg and sox alike,
// qualities -1 to 10 and bit-rate managed, 8 to 192 kHz, mono and stereo: 62,000 to 63,654);
// the bound is eight times that, and holds libvorbis's tables for them to a few tens of MB.
constexpr std::uint64_t MaxCodebookEntries = 1 << 19;

// Raise AudioException for a header that libvorbis must not be given.
void CheckIdentification(std::string_view packet);
void CheckSetup(std::string_view packet);

// The entries × dimensions of the setup's codebooks, summed; for measuring encoders.
std::uint64_t CodebookEntries(std::string_view setup);

} // namespace Audio
