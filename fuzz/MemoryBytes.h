#pragma once

#include "audio/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace TapscribeFuzz {

// A fuzzer's bytes as an audio file, read from memory; the bytes stay the caller's.
class MemoryBytes : public Audio::ByteSource {
public:
    explicit MemoryBytes(std::string_view bytes) : _Bytes(bytes) {}
    std::size_t Read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min<std::size_t>(size, _Bytes.size() - _At);
        if (count != 0)
            std::memcpy(buffer, _Bytes.data() + _At, count);
        _At += count;
        return count;
    }
    void Seek(std::uint64_t offset) override
    {
        _At = static_cast<std::size_t>(std::min<std::uint64_t>(offset, _Bytes.size()));
    }
    std::uint64_t Tell() const override { return _At; }
    std::uint64_t Size() const override { return _Bytes.size(); }

private:
    std::string_view _Bytes;
    std::size_t _At = 0;
};

} // namespace TapscribeFuzz
