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

std::array<std::string_view, 2> ByteRange::Outside(std::string_view chunk)
{
    const std::uint64_t at = _Read;
    _Read += chunk.size();
    if (_Start == _End || _Read <= _Start || at >= _End)
        return {chunk, {}};
    const auto before = static_cast<std::size_t>(_Start > at ? _Start - at : 0);
    const auto after = static_cast<std::size_t>(std::min<std::uint64_t>(_End - at, chunk.size()));
    return {chunk.substr(0, before), chunk.substr(after)};
}

bool CopyHolds(SongSource& source, std::size_t entry, SongWriter& writer, const std::string& name,
               std::uint64_t rangeStart, std::uint64_t rangeSize)
{
    const std::optional<std::uint32_t> expected = source.CrcOf(entry);
    if (!expected)
        return false;
    std::uint32_t range = 0;
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    std::uint64_t afterSize = 0;
    // A file that cannot be read is written again, and fails then if it must.
    const bool read = !FailureOf([&] {
        std::uint64_t at = 0;
        if (rangeSize > 0)
            source.ReadHead(entry, [&](std::string_view chunk) {
                const std::uint64_t end = at + chunk.size();
                if (end > rangeStart && at < rangeStart + rangeSize) {
                    const auto from = static_cast<std::size_t>(rangeStart > at ? rangeStart - at : 0);
                    const auto to = static_cast<std::size_t>(std::min<std::uint64_t>(rangeStart + rangeSize - at, chunk.size()));
                    range = CrcOver(range, chunk.substr(from, to - from));
                }
                at = end;
                return at < rangeStart + rangeSize;
            });
        at = 0;
        writer.Read(name, [&](std::string_view chunk) {
            const auto split = static_cast<std::size_t>(std::min<std::uint64_t>(rangeStart > at ? rangeStart - at : 0, chunk.size()));
            before = CrcOver(before, chunk.substr(0, split));
            after = CrcOver(after, chunk.substr(split));
            afterSize += chunk.size() - split;
            at += chunk.size();
        });
    });
    const auto combined = ::crc32_combine(::crc32_combine(before, range, static_cast<z_off_t>(rangeSize)), after,
                                          static_cast<z_off_t>(afterSize));
    return read && static_cast<std::uint32_t>(combined) == *expected;
}

} // namespace Tapscribe::Songs
