/*
 * Builds zip archives in memory by giving minizip a set of I/O callbacks that work on a string
 * with a cursor instead of on a file. A Writer opens the archive when constructed, takes members
 * through Add, and yields the bytes from Finish, which has to come last because it writes the
 * directory. Between the two, the calling function closes the member itself, since honest and
 * lying members need different close calls. Marking members as encrypted works afterwards on the
 * finished bytes and needs no Writer.
 */
#include "unit/archive/ZipMaker.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace TestSupport {

namespace {

struct Buffer {
    std::string Bytes;
    std::size_t Position = 0;
};

Buffer& BufferOf(voidpf stream)
{
    return *static_cast<Buffer*>(stream);
}

// Hands the opaque pointer back as the stream. It is the address of the Writer's _Buffer, so the
// later callbacks reach that same Buffer; the file name is ignored.
voidpf ZCALLBACK Open(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* data, uLong size)
{
    Buffer& buffer = BufferOf(stream);
    // The inner min keeps the unsigned subtraction from wrapping when the cursor was moved past
    // the end. With 10 bytes and the cursor at 8, a request for 5 yields 2; with the cursor at 15
    // it yields 0.
    const std::size_t count = std::min<std::size_t>(size, buffer.Bytes.size() - std::min(buffer.Position, buffer.Bytes.size()));
    std::memcpy(data, buffer.Bytes.data() + buffer.Position, count);
    buffer.Position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* data, uLong size)
{
    Buffer& buffer = BufferOf(stream);
    // Grows only when the write passes the end, because minizip seeks back to fill in a member's
    // header once its sizes are known. Four bytes written at 14 in a buffer of 100 replace what is
    // there and leave the size at 100.
    if (buffer.Bytes.size() < buffer.Position + size)
        buffer.Bytes.resize(buffer.Position + size);
    std::memcpy(buffer.Bytes.data() + buffer.Position, data, size);
    buffer.Position += size;
    return size;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream)
{
    return BufferOf(stream).Position;
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    Buffer& buffer = BufferOf(stream);
    // An origin other than SET and CUR counts from the end.
    const std::size_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                             : origin == ZLIB_FILEFUNC_SEEK_CUR ? buffer.Position
                                                                : buffer.Bytes.size();
    buffer.Position = base + offset;
    return 0;
}

int ZCALLBACK Close(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK Error(voidpf, voidpf)
{
    return 0;
}

// Owns both the buffer and the minizip handle that writes into it. The handle keeps the address of
// _Buffer, so a copied or moved Writer would go on writing into the first one.
class Writer {
public:
    Writer()
    {
        zlib_filefunc64_def hooks{Open, Read, Write, Tell, Seek, Close, Error, &_Buffer};
        _Zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &hooks);
        if (!_Zip)
            throw std::runtime_error("zipOpen2_64");
    }

    void Add(const std::string& name, const std::string& bytes, int method, bool raw)
    {
        const zip_fileinfo info{};
        if (zipOpenNewFileInZip2_64(_Zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    Z_DEFAULT_COMPRESSION, raw ? 1 : 0, 0) != ZIP_OK ||
            zipWriteInFileInZip(_Zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK)
            throw std::runtime_error("zip write");
    }

    zipFile Zip() const { return _Zip; }

    // The central directory exists only after zipClose, so the bytes are taken after it. The
    // handle is gone from then on: call this once, with no Add after it.
    std::string Finish()
    {
        zipClose(_Zip, nullptr);
        return _Buffer.Bytes;
    }

private:
    Buffer _Buffer;
    zipFile _Zip = nullptr;
};

std::string RawDeflated(const std::string& bytes)
{
    z_stream stream{};
    // Negative window bits give bare deflate data without zlib's header and trailer, which is the
    // form a zip member holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has room to
    // complete; the string is then cut to what was written.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Sets bit 0 of the flags after every occurrence of the signature. The search knows nothing of the
// zip structure, so the signature must not turn up by chance in a name or in member data.
void SetFlagBit(std::string& archive, const std::string& signature, std::size_t flagOffset)
{
    for (std::size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 1))
        archive[at + flagOffset] = static_cast<char>(archive[at + flagOffset] | 1);
}

} // namespace

std::string MakeZip(const std::vector<ZipEntry>& entries)
{
    Writer writer;
    for (const ZipEntry& entry : entries) {
        writer.Add(entry.Name, entry.Bytes, entry.Deflated ? Z_DEFLATED : 0, false);
        zipCloseFileInZip(writer.Zip());
    }
    return writer.Finish();
}

std::string MakeLyingZip(const std::string& name, const std::string& bytes, std::uint64_t declaredSize,
                         std::uint32_t crc)
{
    Writer writer;
    writer.Add(name, RawDeflated(bytes), Z_DEFLATED, true);
    // Raw mode makes minizip take the size and checksum from the caller instead of computing them,
    // which is what lets the directory disagree with the data.
    zipCloseFileInZipRaw64(writer.Zip(), declaredSize, crc);
    return writer.Finish();
}

std::string MarkedEncrypted(std::string archive)
{
    // The flags sit at offset 6 in a local header but at 8 in a directory entry, which has one
    // more two-byte version field ahead of them. The data itself stays unencrypted.
    SetFlagBit(archive, std::string("PK\x03\x04", 4), 6);
    SetFlagBit(archive, std::string("PK\x01\x02", 4), 8);
    return archive;
}

} // namespace TestSupport
