#pragma once

#include "audio/ByteSource.h"
#include "songs/SongArchive.h"

#include <istream>
#include <memory>
#include <vector>

namespace Tapscribe::Songs {

// A file of a song for a decoder, over a stream that seeks.
class StreamByteSource : public Audio::ByteSource {
public:
    explicit StreamByteSource(std::unique_ptr<std::istream> stream);
    std::size_t Read(char* buffer, std::size_t size) override;
    void Seek(std::uint64_t offset) override;
    std::uint64_t Tell() const override { return _Position; }
    std::uint64_t Size() const override { return _Size; }

private:
    std::unique_ptr<std::istream> _Stream;
    std::uint64_t _Size = 0;
    std::uint64_t _Position = 0;
};

// An archive's member for a decoder. A member is inflated from its start, so a seek forward
// reads up to the place, and one back opens the member again.
class MemberByteSource : public Audio::ByteSource {
public:
    MemberByteSource(SongArchive& archive, std::size_t member, std::uint64_t size);
    std::size_t Read(char* buffer, std::size_t size) override;
    void Seek(std::uint64_t offset) override { _Wanted = offset; }
    std::uint64_t Tell() const override { return _Wanted; }
    std::uint64_t Size() const override { return _Size; }

private:
    void _Reach(std::uint64_t offset);

    SongArchive& _Archive;
    std::size_t _Member;
    std::uint64_t _Size;
    std::unique_ptr<MemberBytes> _Bytes;
    std::uint64_t _Position = 0; // of the member's bytes read so far
    std::uint64_t _Wanted = 0;   // where the next read starts
    std::vector<char> _Passed;   // room for the bytes a seek forward passes
};

} // namespace Tapscribe::Songs
