#include "songs/SongWriter.h"

#include "songs/EntryBytes.h"
#include "songs/Failure.h"
#include "songs/SongPreviews.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace Tapscribe::Songs {

namespace {

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file of the song, which on its commit joins the files the song created, if it is one.
class WrittenFile : public NewFile {
public:
    WrittenFile(std::unique_ptr<NewFile> file, std::vector<std::string>* created, std::string path)
        : _File(std::move(file)), _Created(created), _Path(std::move(path))
    {
    }
    void Write(std::string_view chunk) override { _File->Write(chunk); }
    std::optional<std::uint64_t> Append(const std::string& source, std::uint64_t at, std::uint64_t size) override
    {
        return _File->Append(source, at, size);
    }
    void Commit() override
    {
        _File->Commit();
        if (_Created)
            _Created->push_back(std::move(_Path));
    }

private:
    std::unique_ptr<NewFile> _File;
    std::vector<std::string>* _Created;
    std::string _Path;
};

} // namespace

SongWriter::~SongWriter()
{
    if (_Kept)
        return;
    for (const std::string& file : _Created)
        FailureOf([&] { _Files.Remove(file); });
}

bool SongWriter::Holds(const std::string& name, std::string_view text)
{
    return _Files.Holds(_Folder + "/" + name, text, true);
}

std::optional<std::string> SongWriter::PreviewKeyOf(const std::string& name)
{
    const std::string path = _Folder + "/" + name;
    if (!_Files.StampOf(path))
        return std::nullopt;
    return PreviewKeyIn([&] { return std::make_unique<StreamByteSource>(_Files.OpenSeekable(path)); });
}

bool SongWriter::Stamped(const std::string& name, const FileSystem::Stamp& stamp)
{
    return _Files.StampOf(_Folder + "/" + name) == stamp;
}

void SongWriter::Read(const std::string& name, const ChunkSink& sink)
{
    _Files.Read(_Folder + "/" + name, sink);
}

std::string SongWriter::Head(const std::string& name, std::uint64_t at, std::size_t size)
{
    // The reader has no way to stop but a raise.
    struct Enough {};
    std::string head;
    std::uint64_t read = 0;
    try {
        FailureOf([&] {
            Read(name, [&](std::string_view chunk) {
                const std::uint64_t end = read + chunk.size();
                if (end > at) {
                    const auto from = static_cast<std::size_t>(at > read ? at - read : 0);
                    head += chunk.substr(from, size - head.size());
                }
                read = end;
                if (head.size() == size)
                    throw Enough();
            });
        });
    } catch (const Enough&) {
    }
    return head;
}

bool SongWriter::Creates(const std::string& name) const
{
    return std::find(_Created.begin(), _Created.end(), _Folder + "/" + name) != _Created.end();
}

std::unique_ptr<NewFile> SongWriter::Create(const std::string& name, bool text, std::optional<std::int64_t> modified)
{
    const std::string path = _Folder + "/" + name;
    const std::string parent = Parent(path);
    // Once made; one that could not be made is tried again, and fails the file again.
    if (!_Made.contains(parent)) {
        _Files.CreateFolders(parent);
        _Made.insert(parent);
    }
    const bool created = !_Files.Exists(path);
    return std::make_unique<WrittenFile>(_Files.Create(path, text, modified), created ? &_Created : nullptr, path);
}

void SongWriter::Count(std::size_t bytes)
{
    if (bytes > SongLimit - _Written)
        throw SongTooLarge();
    _Written += bytes;
}

std::array<std::string_view, 3> SplicedStream::Next(std::string_view chunk)
{
    const std::uint64_t at = _Read;
    _Read += chunk.size();
    // The chunk's bytes of the stream's [from, to), past those written already.
    const auto part = [&](std::uint64_t from, std::uint64_t to) {
        from = std::max({from, at, _From});
        to = std::min(to, _Read);
        return from < to ? chunk.substr(static_cast<std::size_t>(from - at), static_cast<std::size_t>(to - from))
                         : std::string_view();
    };
    std::string_view inserted;
    if (!_Inserted && _Read > _Splice.Start) {
        inserted = _Splice.Bytes;
        _Inserted = true;
    }
    return {part(0, _Splice.Start), inserted, part(_Splice.Start + _Splice.Size, UINT64_MAX)};
}

bool CopyHolds(SongSource& source, std::size_t entry, SongWriter& writer, const std::string& name,
               const Splice& splice)
{
    const std::optional<std::uint32_t> expected = source.CrcOf(entry);
    if (!expected)
        return false;
    const std::uint64_t rangeEnd = splice.Start + splice.Size;
    std::uint32_t range = 0;
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    std::uint64_t afterSize = 0;
    std::string inserted; // the copy's bytes where the splice's go
    // A file that cannot be read is written again, and fails then if it must.
    const bool read = !FailureOf([&] {
        std::uint64_t at = 0;
        if (splice.Size > 0)
            source.ReadHead(entry, [&](std::string_view chunk) {
                const std::uint64_t end = at + chunk.size();
                if (end > splice.Start && at < rangeEnd) {
                    const auto from = static_cast<std::size_t>(splice.Start > at ? splice.Start - at : 0);
                    const auto to = static_cast<std::size_t>(std::min<std::uint64_t>(rangeEnd - at, chunk.size()));
                    range = CrcOver(range, chunk.substr(from, to - from));
                }
                at = end;
                return at < rangeEnd;
            });
        // The copy: before the splice, the splice's bytes, after them.
        const std::uint64_t insertEnd = splice.Start + splice.Bytes.size();
        at = 0;
        writer.Read(name, [&](std::string_view chunk) {
            const auto clip = [&](std::uint64_t to) {
                return static_cast<std::size_t>(std::min<std::uint64_t>(to > at ? to - at : 0, chunk.size()));
            };
            const std::size_t split = clip(splice.Start);
            const std::size_t middle = clip(insertEnd);
            before = CrcOver(before, chunk.substr(0, split));
            inserted += chunk.substr(split, middle - split);
            after = CrcOver(after, chunk.substr(middle));
            afterSize += chunk.size() - middle;
            at += chunk.size();
        });
    });
    const auto combined = ::crc32_combine(::crc32_combine(before, range, static_cast<z_off_t>(splice.Size)), after,
                                          static_cast<z_off_t>(afterSize));
    return read && inserted == splice.Bytes && static_cast<std::uint32_t>(combined) == *expected;
}

bool CopyIsCurrent(SongSource& source, std::size_t entry, SongWriter& writer, const std::string& name,
                   const FileSystem::Stamp& stamp, const std::optional<Mp3CopyPlan>& plan)
{
    const std::vector<Splice> splices =
        plan ? plan->Candidates(writer.Head(name, plan->Start, Mp3CopyHead)) : std::vector<Splice>{Splice{}};
    return std::any_of(splices.begin(), splices.end(), [&](const Splice& splice) {
        FileSystem::Stamp spliced = stamp;
        spliced.Size = stamp.Size - std::min(stamp.Size, splice.Size) + splice.Bytes.size();
        return writer.Stamped(name, spliced) && CopyHolds(source, entry, writer, name, splice);
    });
}

} // namespace Tapscribe::Songs
