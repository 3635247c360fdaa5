#pragma once

#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include "audio/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace AudioTest {

// A file's bytes held in memory, as a decoder reads them; counts its reads and seeks.
class MemoryBytes : public Audio::ByteSource {
public:
    explicit MemoryBytes(std::string bytes) : _Bytes(std::move(bytes)) {}
    std::size_t Read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, _Bytes.size() - _At);
        std::memcpy(buffer, _Bytes.data() + _At, count);
        _At += count;
        BytesRead += count;
        return count;
    }
    void Seek(std::uint64_t offset) override
    {
        _At = static_cast<std::size_t>(offset);
        ++Seeks;
    }
    std::uint64_t Tell() const override { return _At; }
    std::uint64_t Size() const override { return _Bytes.size(); }

    std::uint64_t BytesRead = 0;
    std::uint64_t Seeks = 0;

private:
    std::string _Bytes;
    std::size_t _At = 0;
};

// Why a decoder refuses the bytes, as its AudioException says; "opened" when it does not.
inline std::string RefusalOf(std::string bytes)
{
    MemoryBytes source(std::move(bytes));
    try {
        Audio::OpenDecoder(source, true);
    } catch (const Audio::AudioException& error) {
        return error.what();
    }
    return "opened";
}

} // namespace AudioTest
