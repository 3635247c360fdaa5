#include "archive/ZipReader.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>

namespace Tapscribe::Archive {

namespace {

// The header promises chunks of at most this size; it also has to fit the unsigned counts that
// minizip and zlib take.
constexpr std::size_t ChunkSize = std::size_t{1} << 16;
// Compression method numbers as the zip format stores them.
constexpr int Deflate = 8;
constexpr int Stored = 0;
constexpr uLong EncryptedFlag = 1;

std::istream& StreamOf(voidpf stream)
{
    return *static_cast<std::istream*>(stream);
}

// minizip's file hooks over a std::istream. The archive is read only; "opening" hands back
// the stream given as the hooks' opaque pointer.
voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int)
{
    // minizip hands this pointer back as the stream argument of the other hooks.
    return opaque;
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    std::istream& input = StreamOf(stream);
    input.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    // A read past the end sets the stream's fail flag, yet gcount still gives the bytes that did
    // arrive, which is what minizip expects.
    return static_cast<uLong>(input.gcount());
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream)
{
    std::istream& input = StreamOf(stream);
    // tellg answers -1 while the fail flag of an earlier short read is set, so the flags go first.
    input.clear();
    const std::streamoff position = input.tellg();
    return position < 0 ? std::numeric_limits<ZPOS64_T>::max() : static_cast<ZPOS64_T>(position);
}

// The MS-DOS date and time of a zip's directory: day, month and year since 1980 above; hours,
// minutes and seconds halved below.
std::optional<std::int64_t> DosTime(unsigned long stamp)
{
    // The date is the high half: 0x58215000 splits into 0x5821, which is 44 years after 1980,
    // month 1, day 1, and 0x5000, which is 10:00:00.
    const auto date = static_cast<unsigned>(stamp >> 16 & 0xFFFF);
    const auto time = static_cast<unsigned>(stamp & 0xFFFF);
    const std::chrono::year_month_day day{std::chrono::year{static_cast<int>(1980 + (date >> 9))},
                                          std::chrono::month{date >> 5 & 15}, std::chrono::day{date & 31}};
    const unsigned hours = time >> 11;
    const unsigned minutes = time >> 5 & 63;
    const unsigned seconds = (time & 31) * 2;
    // A stamp of 0 has month 0 and is refused here, as is 30 February. The five bits of seconds
    // can reach 62 once doubled, hence their check.
    if (!day.ok() || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days{day}.time_since_epoch().count();
    return days * 86400 + hours * 3600 + minutes * 60 + seconds;
}

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    std::istream& input = StreamOf(stream);
    // seekg does nothing while the fail flag is set, and a short read leaves it set.
    input.clear();
    // A larger offset would turn negative in the signed type that seekg takes.
    if (offset > static_cast<ZPOS64_T>(std::numeric_limits<std::streamoff>::max()))
        return -1;
    const auto direction = origin == ZLIB_FILEFUNC_SEEK_SET   ? std::ios::beg
                           : origin == ZLIB_FILEFUNC_SEEK_CUR ? std::ios::cur
                                                              : std::ios::end;
    input.seekg(static_cast<std::streamoff>(offset), direction);
    return input.fail() ? -1 : 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf)
{
    // The stream belongs to the caller and stays open.
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf stream)
{
    // Only the bad flag counts: the end and fail flags are ordinary after a short read.
    return StreamOf(stream).bad() ? 1 : 0;
}

enum class Beginning { Other, Member, EmptyArchive };

// How the stream begins: an archive that begins as a zip but cannot be read is damaged rather
// than something else. minizip does not find the directory's end when it is the first thing
// in the stream, as in an archive without members, so such an archive is told apart here.
Beginning BeginningOf(std::istream& stream)
{
    stream.clear();
    stream.seekg(0);
    std::array<char, 12> head{};
    stream.read(head.data(), head.size());
    const std::streamsize read = stream.gcount();
    stream.clear();
    if (read < 4 || head[0] != 'P' || head[1] != 'K')
        return Beginning::Other;
    if (head[2] == 3 && head[3] == 4)
        return Beginning::Member;
    if (head[2] != 5 || head[3] != 6)
        return Beginning::Other;
    // Bytes 8 to 11 of the end record are its two member counts, zero in an empty archive. A
    // record that is cut short or counts members is reported as Member, and so as damaged.
    const bool noMembers = read == 12 && std::all_of(head.begin() + 8, head.end(), [](char c) { return c == 0; });
    return noMembers ? Beginning::EmptyArchive : Beginning::Member;
}

// The class keeps the handle as void*, so that its header needs no minizip include.
unzFile Zip(void* zip)
{
    return static_cast<unzFile>(zip);
}

// Owns the zlib state, so that it is released when a failure or the sink throws in mid-member. It
// is not copied, because zlib's state points back to its z_stream.
class InflateStream {
public:
    InflateStream()
    {
        // Negative window bits ask for raw deflate data, without the zlib header and checksum,
        // which zip members do not have.
        if (inflateInit2(&Stream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~InflateStream() { inflateEnd(&Stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    z_stream Stream{};
};

} // namespace

ZipReader::ZipReader(std::istream& stream) : _Stream(stream)
{
    zlib_filefunc64_def hooks{};
    hooks.zopen64_file = OpenStream;
    hooks.zread_file = ReadStream;
    hooks.zwrite_file = WriteStream;
    hooks.ztell64_file = TellStream;
    hooks.zseek64_file = SeekStream;
    hooks.zclose_file = CloseStream;
    hooks.zerror_file = StreamError;
    hooks.opaque = &_Stream;
    _Zip = unzOpen2_64("archive", &hooks);
    if (!_Zip) {
        switch (BeginningOf(_Stream)) {
        case Beginning::EmptyArchive:
            return;
        case Beginning::Member:
            throw ArchiveException("damaged zip archive");
        case Beginning::Other:
            throw ArchiveException("not a zip archive");
        }
    }

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(Zip(_Zip), &global) != UNZ_OK) {
        unzClose(Zip(_Zip));
        throw ArchiveException("damaged zip archive");
    }
    int status = global.number_entry == 0 ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(Zip(_Zip));
    for (; status == UNZ_OK; status = unzGoToNextFile(Zip(_Zip))) {
        unz_file_info64 info{};
        status = unzGetCurrentFileInfo64(Zip(_Zip), &info, nullptr, 0, nullptr, 0, nullptr, 0);
        ZipMember member;
        member.Name.resize(info.size_filename);
        if (status == UNZ_OK)
            status = unzGetCurrentFileInfo64(Zip(_Zip), &info, member.Name.data(), info.size_filename, nullptr, 0,
                                             nullptr, 0);
        unz64_file_pos position{};
        if (status == UNZ_OK)
            status = unzGetFilePos64(Zip(_Zip), &position);
        if (status != UNZ_OK)
            break;
        member.DeclaredSize = info.uncompressed_size;
        member.Modified = DosTime(info.dosDate);
        member.Crc = static_cast<std::uint32_t>(info.crc);
        _Members.push_back(std::move(member));
        _Positions.push_back({position.pos_in_zip_directory, position.num_of_file});
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        unzClose(Zip(_Zip));
        throw ArchiveException("damaged zip archive");
    }
}

ZipReader::~ZipReader()
{
    if (_Zip)
        unzClose(Zip(_Zip));
}

std::unique_ptr<ZipReader::MemberReader> ZipReader::Open(std::size_t index, std::uint64_t limit)
{
    const unz64_file_pos position{_Positions.at(index).DirectoryOffset, _Positions.at(index).Number};
    unz_file_info64 info{};
    if (unzGoToFilePos64(Zip(_Zip), &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(Zip(_Zip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        _Fail(index, "is damaged");
    if (info.flag & EncryptedFlag)
        _Fail(index, "is encrypted");
    if (info.uncompressed_size > limit)
        _Fail(index, "is larger than the limit");
    if (info.compression_method != Deflate && info.compression_method != Stored)
        _Fail(index, "is compressed by a method other than deflate");

    // Raw: minizip hands over the stored bytes, and the checks below are all made here.
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(Zip(_Zip), &method, &level, 1) != UNZ_OK)
        _Fail(index, "is damaged");
    return std::unique_ptr<MemberReader>(new MemberReader(*this, index, info.uncompressed_size,
                                                          static_cast<std::uint32_t>(info.crc), method == Deflate));
}

void ZipReader::Read(std::size_t index, std::uint64_t limit, const ChunkSink& sink)
{
    const std::unique_ptr<MemberReader> member = Open(index, limit);
    std::vector<char> buffer(ChunkSize);
    while (const std::size_t read = member->Read(buffer.data(), buffer.size()))
        sink(std::string_view(buffer.data(), read));
}

struct ZipReader::MemberReader::Inflater {
    InflateStream Inflate;
    std::vector<unsigned char> Input = std::vector<unsigned char>(ChunkSize);
};

ZipReader::MemberReader::MemberReader(ZipReader& zip, std::size_t index, std::uint64_t declared, std::uint32_t crc,
                                      bool deflated)
    : _Zip(zip), _Index(index), _Declared(declared), _ExpectedCrc(crc),
      _Inflater(deflated ? std::make_unique<Inflater>() : nullptr)
{
}

ZipReader::MemberReader::~MemberReader()
{
    unzCloseCurrentFile(Zip(_Zip._Zip));
}

// Each piece is counted before it goes on: a member that gives more bytes than it declares
// is refused at the first piece beyond, so a small archive cannot fill a disk. Its checksum
// is checked once it ends.
std::size_t ZipReader::MemberReader::Read(char* buffer, std::size_t size)
{
    if (_Ended || size == 0)
        return 0;
    size = std::min(size, ChunkSize);
    const std::size_t produced = _Inflater ? _Inflate(buffer, size) : _Copy(buffer, size);
    _Total += produced;
    if (_Total > _Declared)
        _Zip._Fail(_Index, "holds more bytes than it declares");
    _Crc = static_cast<std::uint32_t>(::crc32(_Crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(produced)));
    if (_Ended && (_Total != _Declared || _Crc != _ExpectedCrc))
        _Zip._Fail(_Index, "is damaged");
    return produced;
}

std::size_t ZipReader::MemberReader::_Inflate(char* buffer, std::size_t size)
{
    z_stream& stream = _Inflater->Inflate.Stream;
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = static_cast<uInt>(size);
    // Inflate first: what it holds of earlier input may fill a small buffer by itself. More
    // input is read only when it gives nothing without.
    while (stream.avail_out == size) {
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            _Ended = true;
            break;
        }
        if ((status != Z_OK && status != Z_BUF_ERROR) || (status == Z_BUF_ERROR && stream.avail_in > 0))
            _Zip._Fail(_Index, "is damaged");
        if (stream.avail_out < size || stream.avail_in > 0)
            continue;
        const int read = unzReadCurrentFile(Zip(_Zip._Zip), _Inflater->Input.data(),
                                            static_cast<unsigned>(_Inflater->Input.size()));
        if (read <= 0)
            _Zip._Fail(_Index, "is damaged"); // the compressed bytes end before the stream does
        stream.next_in = _Inflater->Input.data();
        stream.avail_in = static_cast<uInt>(read);
    }
    return size - stream.avail_out;
}

std::size_t ZipReader::MemberReader::_Copy(char* buffer, std::size_t size)
{
    const int read = unzReadCurrentFile(Zip(_Zip._Zip), buffer, static_cast<unsigned>(size));
    if (read < 0)
        _Zip._Fail(_Index, "is damaged");
    _Ended = read == 0;
    return static_cast<std::size_t>(read);
}

void ZipReader::_Fail(std::size_t index, const char* reason) const
{
    throw ArchiveException("member " + _Members.at(index).Name + " " + reason);
}

} // namespace Tapscribe::Archive
