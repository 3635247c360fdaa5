#pragma once

#include "audio/ByteSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>

namespace Audio {

// A byte source as a C library's callbacks reach it: a failure cannot pass through the
// library's frames, so it is kept, the library told of an error, and raised again once the
// library returns.
class SourceCalls {
public:
    explicit SourceCalls(ByteSource& bytes) : _Bytes(bytes) {}

    // The bytes read, or -1.
    long long Read(void* buffer, std::size_t size)
    {
        return _Guarded(-1, [&] { return static_cast<long long>(_Bytes.Read(static_cast<char*>(buffer), size)); });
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
            _Bytes.Seek(static_cast<std::uint64_t>(base + offset));
            return base + offset;
        });
    }
    long long Tell() const { return static_cast<long long>(_Bytes.Tell()); }
    long long Size() const { return static_cast<long long>(_Bytes.Size()); }

    // The source's own failure, if a callback met one.
    void RethrowFailure() const
    {
        if (_Failure)
            std::rethrow_exception(_Failure);
    }

private:
    template <typename Call>
    long long _Guarded(long long failed, const Call& call)
    {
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
    std::exception_ptr _Failure;
};

} // namespace Audio
