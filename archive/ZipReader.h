#pragma once

#include "errors/Error.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Archive {

// Why an archive or one of its members cannot be read. Complete text, as the other
// exceptions of the project carry theirs.
class ArchiveException : public Errors::Error {
public:
    using Error::Error;
};

struct ZipMember {
    std::string Name; // the archive's bytes, whatever their encoding
    std::uint64_t DeclaredSize = 0;
    // The date and time the archive stores, in whole seconds since 1970, taken as UTC: the
    // archive has no time zone. None when the stored date is no date.
    std::optional<std::int64_t> Modified;
    // The CRC-32 of its bytes, as the directory declares it: a re-run tells a changed member by
    // it. Reading the member checks its bytes against it.
    std::uint32_t Crc = 0;
};

using ChunkSink = std::function<void(std::string_view chunk)>;

// A zip archive read from any seekable stream, through minizip's input hooks: a file, or
// bytes in memory. Members are inflated here rather than by minizip, so that the count of
// bytes they give is checked against what the archive declares before any byte goes on.
class ZipReader {
public:
    // Reads the archive's directory. The stream must outlive the reader.
    // Raises ArchiveException "not a zip archive" or "damaged zip archive".
    explicit ZipReader(std::istream& stream);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // In the order of the archive's directory.
    const std::vector<ZipMember>& Members() const { return _Members; }

    // A member's bytes, read a piece at a time. Only one member is open at a time: the reader
    // goes before the next member is opened or read.
    class MemberReader {
    public:
        ~MemberReader();
        MemberReader(const MemberReader&) = delete;
        MemberReader& operator=(const MemberReader&) = delete;

        // Up to size bytes (at most 64 KiB); 0 at the end. Raises ArchiveException as Read does.
        std::size_t Read(char* buffer, std::size_t size);

    private:
        friend class ZipReader;
        struct Inflater;
        MemberReader(ZipReader& zip, std::size_t index, std::uint64_t declared, std::uint32_t crc, bool deflated);
        std::size_t _Inflate(char* buffer, std::size_t size);
        std::size_t _Copy(char* buffer, std::size_t size);

        ZipReader& _Zip;
        std::size_t _Index;
        std::uint64_t _Declared;
        std::uint32_t _ExpectedCrc;
        std::unique_ptr<Inflater> _Inflater; // none for a stored member
        std::uint64_t _Total = 0;
        std::uint32_t _Crc = 0;
        bool _Ended = false;
    };

    // Raises ArchiveException naming the member when it is encrypted, declares more than limit
    // bytes, gives more bytes than it declares, is damaged or is compressed by a method other
    // than deflate; as its bytes are read, for all but the first two.
    std::unique_ptr<MemberReader> Open(std::size_t index, std::uint64_t limit);

    // Hands the member's bytes to sink in chunks of at most 64 KiB; raises as Open does.
    void Read(std::size_t index, std::uint64_t limit, const ChunkSink& sink);

private:
    struct _Position {
        std::uint64_t DirectoryOffset = 0;
        std::uint64_t Number = 0;
    };

    [[noreturn]] void _Fail(std::size_t index, const char* reason) const;

    std::istream& _Stream;
    void* _Zip = nullptr; // minizip's unzFile
    std::vector<ZipMember> _Members;
    std::vector<_Position> _Positions;
};

} // namespace Tapscribe::Archive
