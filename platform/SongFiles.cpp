#include "platform/SongFiles.h"

#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "converter/TscException.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace Tapscribe {

namespace {

// A copy that the system cannot make within itself (to another file system, on Windows, in
// WebAssembly) goes through memory this much at a time: as fast as cp's 128 KiB to a file
// system in memory, and a quarter of the calls of 64 KiB where each costs more.
constexpr std::size_t ChunkSize = std::size_t{1} << 18;

// Left as the allocator gives it, since every read fills what it uses: clearing two of these
// for each file read took 4% of a run over a library of small files.
using Buffer = std::unique_ptr<char[]>;
Buffer NewBuffer()
{
    return Buffer(new char[ChunkSize]);
}

class SongFile : public Songs::NewFile {
public:
    SongFile(const std::string& path, bool text, std::optional<std::int64_t> modified)
        : _Output(path, text ? OutputFile::Content::Text : OutputFile::Content::Binary, OutputFile::Links::Replace)
    {
        if (modified)
            _Output.KeepModified(*modified);
    }
    void Write(std::string_view chunk) override { _Output.Write(chunk); }
    std::optional<std::uint64_t> Append(const std::string& source, std::uint64_t at, std::uint64_t size) override
    {
        return _Output.AppendFrom(source, at, size);
    }
    void Commit() override { _Output.Commit(); }

private:
    OutputFile _Output;
};

// The stream reads a chunk at a time from the system: some standard libraries would otherwise
// read 4 kB at a time, which costs a call each where system calls are dear (WebAssembly's file
// system is JavaScript).
void OpenToRead(std::ifstream& input, Buffer& streamBuffer, const std::string& file)
{
    input.rdbuf()->pubsetbuf(streamBuffer.get(), static_cast<std::streamsize>(ChunkSize));
    input.open(Platform::FilePath(file), std::ios::binary);
    if (!input.is_open())
        throw TscException("Could not open file at " + file);
}

// The rest of the stream, to its end.
void ReadChunks(std::ifstream& input, const std::string& file, const Songs::ChunkSink& sink)
{
    const Buffer buffer = NewBuffer();
    while (input) {
        input.read(buffer.get(), static_cast<std::streamsize>(ChunkSize));
        if (input.gcount() > 0)
            sink(std::string_view(buffer.get(), static_cast<std::size_t>(input.gcount())));
    }
    if (input.bad())
        throw TscException("Could not read file at " + file);
}

SongFiles::Kind EntryKind(const fs::directory_entry& entry, std::error_code& error)
{
    switch (Platform::TypeOf(entry, error)) {
    case Platform::EntryType::File:
        return SongFiles::Kind::File;
    case Platform::EntryType::Folder:
        return SongFiles::Kind::Folder;
    case Platform::EntryType::Link:
    case Platform::EntryType::Other:
        break;
    }
    return SongFiles::Kind::Other;
}

void CreateNamedFolders(const std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code error;
    fs::create_directories(Platform::FilePath(folder), error);
    if (error)
        throw TscException("Could not create folder at " + folder);
}

// One step below the root: made, or found to be a folder itself rather than a link to one (or a
// file), whatever its target.
void CreateRealFolder(const std::string& path, const std::string& folder)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(Platform::FilePath(path), error);
    if (status.type() == fs::file_type::not_found) {
        if (!fs::create_directory(Platform::FilePath(path), error) && error)
            throw TscException("Could not create folder at " + folder);
        return;
    }
    const fs::directory_entry entry(Platform::FilePath(path), error);
    if (error || Platform::TypeOf(entry, error) != Platform::EntryType::Folder || error)
        throw TscException("Could not create folder at " + folder + ": " + path + " is not a folder");
}

fs::path WeaklyCanonical(const fs::path& path)
{
    std::error_code unknown;
    const fs::path place = fs::weakly_canonical(path, unknown);
    return unknown ? path.lexically_normal() : place;
}

} // namespace

std::vector<SongFiles::Item> SongFiles::List(const std::string& folder)
{
    std::vector<Item> items;
    std::error_code error;
    fs::directory_iterator entries(Platform::FilePath(folder), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const Kind kind = EntryKind(*entries, error);
        if (!error)
            items.push_back({Platform::PathText(entries->path().filename()), kind});
    }
    if (error)
        throw TscException("Could not read folder at " + folder);
    std::sort(items.begin(), items.end(), [](const Item& left, const Item& right) { return left.Name < right.Name; });
    return items;
}

void SongFiles::Read(const std::string& file, const Songs::ChunkSink& sink)
{
    Buffer streamBuffer = NewBuffer();
    std::ifstream input;
    OpenToRead(input, streamBuffer, file);
    ReadChunks(input, file, sink);
}

std::optional<std::string> SongFiles::ReadWhole(const std::string& file, std::uint64_t limit)
{
    // Room made once and read into straight from the system: growing by chunks would copy a
    // large beatmap over and over, and reading through a buffer copies it once more.
    constexpr std::uintmax_t LargestReserved = std::uintmax_t{1} << 30;
    std::string bytes;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(Platform::FilePath(file), error);
    if (!error && size > limit)
        return std::nullopt;
    if (!error && _BeforeWhole)
        _BeforeWhole(size);
    Buffer streamBuffer = NewBuffer();
    std::ifstream input;
    OpenToRead(input, streamBuffer, file);
    if (!error) {
        bytes.resize(static_cast<std::size_t>(std::min(size, LargestReserved)));
        input.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(input.gcount()));
    }
    // A file that grows while it is read is stopped at the limit all the same.
    bool over = false;
    ReadChunks(input, file, [&](std::string_view chunk) {
        over = over || chunk.size() > limit - bytes.size();
        if (!over)
            bytes += chunk;
    });
    if (over)
        return std::nullopt;
    return bytes;
}

std::unique_ptr<std::istream> SongFiles::OpenSeekable(const std::string& file)
{
    auto input = std::make_unique<std::ifstream>(Platform::FilePath(file), std::ios::binary);
    if (!input->is_open())
        throw TscException("Could not open file at " + file);
    return input;
}

void SongFiles::CreateFolders(const std::string& folder)
{
    const std::optional<std::string> below = _BelowRoot(folder);
    if (!below) {
        CreateNamedFolders(folder);
        return;
    }
    std::string path = *_WriteRoot;
    CreateNamedFolders(path);
    for (std::size_t begin = 0; begin < below->size();) {
        const std::size_t end = std::min(below->find('/', begin), below->size());
        if (!path.empty())
            path += '/';
        path.append(*below, begin, end - begin);
        begin = end + 1;
        CreateRealFolder(path, folder);
    }
}

// Below the root, where the song code makes every name: the root itself and any folder not
// under it are as the user named them.
std::optional<std::string> SongFiles::_BelowRoot(const std::string& folder) const
{
    if (!_WriteRoot || folder == *_WriteRoot)
        return std::nullopt;
    if (_WriteRoot->empty())
        return folder;
    if (!folder.starts_with(*_WriteRoot + "/"))
        return std::nullopt;
    return folder.substr(_WriteRoot->size() + 1);
}

std::unique_ptr<Songs::NewFile> SongFiles::Create(const std::string& file, bool text,
                                                  std::optional<std::int64_t> modified)
{
    return std::make_unique<SongFile>(file, text, modified);
}

std::optional<SongFiles::Stamp> SongFiles::StampOf(const std::string& file)
{
    const std::optional<Platform::FileStamp> stamp = Platform::StampOf(file);
    if (!stamp)
        return std::nullopt;
    return Stamp{stamp->Size, stamp->Modified};
}

bool SongFiles::Holds(const std::string& file, std::string_view bytes, bool text)
{
    const std::string written = text ? Platform::WrittenText(bytes) : std::string(bytes);
    const std::optional<Stamp> stamp = StampOf(file);
    if (!stamp || stamp->Size != written.size())
        return false;
    // The size may change while the file is read: every chunk is checked against what is left.
    std::string_view left = written;
    bool same = true;
    try {
        Read(file, [&](std::string_view chunk) {
            same = same && left.starts_with(chunk);
            if (same)
                left.remove_prefix(chunk.size());
        });
    } catch (const TscException&) {
        return false;
    }
    return same && left.empty();
}

bool SongFiles::Exists(const std::string& path)
{
    std::error_code unknown;
    return fs::symlink_status(Platform::FilePath(path), unknown).type() != fs::file_type::not_found;
}

Songs::FileSystem::Kind SongFiles::KindOf(const std::string& path)
{
    std::error_code unknown;
    const fs::file_status status = fs::status(Platform::FilePath(path), unknown);
    return fs::is_directory(status) ? Kind::Folder : fs::is_regular_file(status) ? Kind::File : Kind::Other;
}

std::string SongFiles::ParentOf(const std::string& path)
{
    return Platform::PathText(Platform::FilePath(path).parent_path());
}

std::string SongFiles::NameOf(const std::string& path)
{
    std::error_code unknown;
    fs::path absolute = fs::absolute(Platform::FilePath(path), unknown).lexically_normal();
    if (!absolute.has_filename())
        absolute = absolute.parent_path();
    return Platform::PathText(absolute.filename());
}

bool SongFiles::IsSeparator(char c)
{
    return c == '/' || c == static_cast<char>(fs::path::preferred_separator);
}

void SongFiles::Remove(const std::string& file)
{
    std::error_code gone;
    fs::remove(Platform::FilePath(file), gone);
}

std::string SongFiles::Place(const std::string& path)
{
    std::error_code unknown;
    const fs::path absolute = fs::absolute(Platform::FilePath(path), unknown);
    const std::lock_guard lock(_PlacesMutex);
    return Platform::PathText(unknown ? absolute.lexically_normal() : _PlaceOf(absolute)); // FoldedName takes "\\" as "/"
}

// As weakly_canonical gives it, but each folder resolved once: the songs of a library share
// their parents, whose every part realpath would look up again for each song (a readlink
// apiece). A name that is no link lies in its folder's place, existing or not.
fs::path SongFiles::_PlaceOf(const fs::path& path)
{
    const fs::path name = path.filename();
    const fs::path parent = path.parent_path();
    if (name.empty() || name == "." || name == ".." || parent == path)
        return WeaklyCanonical(path);
    auto known = _Places.find(parent);
    if (known == _Places.end())
        known = _Places.emplace(parent, _PlaceOf(parent)).first;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return known->second / name;
    const fs::directory_entry entry(path, error);
    const Platform::EntryType type = error ? Platform::EntryType::Link : Platform::TypeOf(entry, error);
    if (!error && (type == Platform::EntryType::File || type == Platform::EntryType::Folder))
        return known->second / name;
    return WeaklyCanonical(path);
}

} // namespace Tapscribe
