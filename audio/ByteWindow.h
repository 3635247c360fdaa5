#pragma once

#include "audio/ByteSource.h"

#include <algorithm>

namespace Audio {

// The first bytes of a source as a source of their own: a library given it sees nothing past
// the end (an Ogg chain's later links, say).
class ByteWindow : public ByteSource {
public:
    ByteWindow(ByteSource& bytes, std::uint64_t size) : _Bytes(bytes), _Size(std::min(size, bytes.Size())) {}

    std::size_t Read(char* buffer, std::size_t size) override
    {
        const std::uint64_t at = _Bytes.Tell();
        if (at >= _Size)
            return 0;
        return _Bytes.Read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, _Size - at)));
    }
    void Seek(std::uint64_t offset) override { _Bytes.Seek(std::min(offset, _Size)); }
    std::uint64_t Tell() const override { return _Bytes.Tell(); }
    std::uint64_t Size() const override { return _Size; }

private:
    ByteSource& _Bytes;
    std::uint64_t _Size;
};

} // namespace Audio
