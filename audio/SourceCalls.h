#pragma once

#include "audio/AudioException.h"
#include "audio/ByteSource.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>

namespace Audio {

// A byte source as a C library's callbacks reach it: a failure cannot pass through the
// library's frames, so it is kept, the library told of an error, and raised again once the
// library returns.
//
// The library's work is bounded here too, as a stranger's file can make a decoder read it over
// and over (seeking back through a chain of streams, each seek in an archive inflating the
// member again from its start) or never stop: bytes read, seeks and time, each far above what
// a real song costs (a song is read about twice: once to find its length, once for the clip).
// Once one is spent every callback fails, so the library stops, and the failure says why.
class SourceCalls {
public:
    static constexpr std::uint64_t ReadsPerByte = 8;
    static constexpr std::uint64_t ExtraBytes = 16 << 20;
    static constexpr std::uint64_t MaxSeeks = 10000;
    // A two-hour MP3 is scanned and its clip made in a few seconds.
    static constexpr std::chrono::seconds Deadline{30};
    static constexpr const char* TooLong = "takes too long to decode";

    explicit SourceCalls(ByteSource& bytes, std::chrono::steady_clock::duration deadline = Deadline)
        : _Bytes(bytes), _MaxBytes(ReadsPerByte * bytes.Size() + ExtraBytes), _Deadline(std::chrono::steady_clock::now() + deadline)
    {
    }

    // The bytes read, or -1.
    long long Read(void* buffer, std::size_t size)
    {
        return _Guarded(-1, [&] {
            const std::size_t read = _Bytes.Read(static_cast<char*>(buffer), size);
            _BytesRead += read;
            return static_cast<long long>(read);
        });
    }
    // The new position, or -1 for one before the start or past the end.
    long long Seek(long long offset, int whence)
    {
        return _Guarded(-1, [&]() -> long long {
            const long long base = whence == SEEK_CUR ? static_cast<long long>(_Bytes.Tell())
                                 : whence == SEEK_END ? static_cast<long long>(_Bytes.Size())
                                                      : 0;
            if (offset < -base || offset > static_cast<long long>(_Bytes.Size()) - base)
                return -1;
            ++_Seeks;
            _Bytes.Seek(static_cast<std::uint64_t>(base + offset));
            return base + offset;
        });
    }
    long long Tell() const { return static_cast<long long>(_Bytes.Tell()); }
    long long Size() const { return static_cast<long long>(_Bytes.Size()); }

    // The source's own failure, if a callback met one, or the budget's once spent: called
    // after every library call, so a library that took a failed read for the end is not
    // believed.
    void RethrowFailure()
    {
        _Spend();
        if (_Failure)
            std::rethrow_exception(_Failure);
    }

private:
    void _Spend()
    {
        if (!_Failure && (_BytesRead > _MaxBytes || _Seeks > MaxSeeks || std::chrono::steady_clock::now() > _Deadline))
            _Failure = std::make_exception_ptr(AudioException(TooLong));
    }

    template <typename Call>
    long long _Guarded(long long failed, const Call& call)
    {
        _Spend();
        if (_Failure)
            return failed;
        try {
            return call();
        } catch (...) {
            _Failure = std::current_exception();
            return failed;
        }
    }

    ByteSource& _Bytes;
    std::uint64_t _MaxBytes;
    std::chrono::steady_clock::time_point _Deadline;
    std::uint64_t _BytesRead = 0;
    std::uint64_t _Seeks = 0;
    std::exception_ptr _Failure;
};

} // namespace Audio
