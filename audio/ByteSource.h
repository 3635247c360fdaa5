#pragma once

#include <cstddef>
#include <cstdint>

namespace Audio {

// The bytes of an audio file, read in pieces wherever they lie (a file, an archive's member), so
// that a long song is never held whole. Failures raise an exception of the source's own.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes at the position, which moves past them; 0 at the end.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // To an offset from the start, at most Size().
    virtual void Seek(std::uint64_t offset) = 0;
    virtual std::uint64_t Tell() const = 0;
    virtual std::uint64_t Size() const = 0;
};

// Up to size bytes from the position, fewer only at the end: a source may give less at a time.
inline std::size_t ReadUpTo(ByteSource& bytes, char* buffer, std::size_t size)
{
    std::size_t read = 0;
    while (read < size) {
        const std::size_t piece = bytes.Read(buffer + read, size - read);
        if (piece == 0)
            break;
        read += piece;
    }
    return read;
}

} // namespace Audio
