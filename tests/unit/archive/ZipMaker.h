#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

struct ZipEntry {
    std::string Name;
    std::string Bytes;
    bool Deflated = true;
};

// A zip archive of the entries, made in memory by minizip's writer.
std::string MakeZip(const std::vector<ZipEntry>& entries);

// An archive of one deflated member whose directory declares declaredSize and crc, whatever
// the bytes inflate to: a lying member, as a zip bomb is.
std::string MakeLyingZip(const std::string& name, const std::string& bytes, std::uint64_t declaredSize,
                         std::uint32_t crc);

// The archive with the flag "encrypted" set on every member, in both headers.
std::string MarkedEncrypted(std::string archive);

} // namespace TestSupport
