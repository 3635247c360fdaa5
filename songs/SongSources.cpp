#include "songs/SongSources.h"

#include "songs/EntryBytes.h"
#include "songs/SongException.h"
#include "songs/Failure.h"
#include "songs/SongNames.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Tapscribe::Songs {

namespace {

SongException MapTooLarge()
{
    // The shift turns bytes into MiB: 128 << 20 becomes 128 again.
    return SongException("the beatmap is larger than " + std::to_string(MapLimit >> 20) + " MiB");
}

void CheckMember(const SongEntry& member)
{
    if (member.Size > MemberLimit)
        throw SongException("member " + member.Name + " is larger than " + std::to_string(MemberLimit >> 30) + " GiB");
}

} // namespace

SongException SongTooLarge()
{
    return SongException("the song's files are larger than " + std::to_string(SongLimit >> 30) + " GiB together");
}

// An archive's member gives no more bytes than it declares: a beatmap that declares more than
// the limit is refused unread.
std::string SongSource::ReadWhole(std::size_t entry)
{
    if (_Entries.at(entry).Size > MapLimit)
        throw MapTooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(_Entries.at(entry).Size));
    Read(entry, [&](std::string_view chunk) { bytes += chunk; });
    return bytes;
}

void SongSource::ReadHead(std::size_t entry, const std::function<bool(std::string_view)>& sink)
{
    // The reader has no way to stop but a raise; nothing past it is left half done.
    struct Enough {};
    try {
        // ZipArchive::Read translates only ArchiveException, so Enough passes through it unchanged
        // and ends the read here.
        _ReadUncounted(entry, [&](std::string_view chunk) {
            if (!sink(chunk))
                throw Enough();
        });
    } catch (const Enough&) {
    }
}

ArchiveSource::ArchiveSource(std::unique_ptr<SongArchive> archive, std::optional<std::int64_t> archiveTime)
    : _Archive(std::move(archive)), _ArchiveTime(archiveTime)
{
    // One entry for each member in the same order, so an entry number also serves as the archive's
    // member number.
    for (const SongArchive::Member& member : _Archive->Members())
        _Entries.push_back({member.Name, member.DeclaredSize});
}

// The size the member declares: one that gives other bytes fails as it is read.
std::optional<FileSystem::Stamp> ArchiveSource::StampOf(std::size_t entry)
{
    const std::optional<std::int64_t> modified = _Archive->Members().at(entry).Modified;
    if (!modified && !_ArchiveTime)
        return std::nullopt;
    return FileSystem::Stamp{_Entries.at(entry).Size, modified ? *modified : *_ArchiveTime};
}

std::optional<std::uint32_t> ArchiveSource::CrcOf(std::size_t entry)
{
    return _Archive->Members().at(entry).Crc;
}

void ArchiveSource::Read(std::size_t entry, const ChunkSink& sink)
{
    const SongEntry& member = _Entries.at(entry);
    CheckMember(member);
    // Compared by subtraction, so no sum can overflow; _Read never passes SongLimit, so the
    // difference cannot wrap either. With 1.5 GiB read, a member of 600 MiB is refused, as 512 MiB
    // are left.
    if (member.Size > SongLimit - _Read)
        throw SongTooLarge();
    // Counted before the read, so a read that fails counts too, and a member read twice counts
    // twice.
    _Read += member.Size;
    _ReadUncounted(entry, sink);
}

void ArchiveSource::_ReadUncounted(std::size_t entry, const ChunkSink& sink)
{
    const SongEntry& member = _Entries.at(entry);
    CheckMember(member);
    _Archive->Read(entry, member.Size, sink);
}

std::unique_ptr<Audio::ByteSource> ArchiveSource::OpenBytes(std::size_t entry)
{
    const SongEntry& member = _Entries.at(entry);
    CheckMember(member);
    return std::make_unique<MemberByteSource>(*_Archive, entry, member.Size);
}

FolderSource::FolderSource(FileSystem& files, std::string folder) : _Files(files), _Folder(std::move(folder))
{
    // The empty path stands for the song's folder itself.
    _Add({});
}

FolderSource::FolderSource(FileSystem& files, std::string folder, const std::vector<std::string>& names)
    : _Files(files), _Folder(std::move(folder))
{
    for (const std::string& name : names)
        if (const std::optional<std::string> safe = SafeName(name); safe && _Files.KindOf(_Folder + "/" + *safe) == FileSystem::Kind::File)
            _Entries.push_back({*safe, 0});
}

void FolderSource::_Add(const std::string& relative)
{
    const std::vector<FileSystem::Item> items = _Files.List(relative.empty() ? _Folder : _Folder + "/" + relative);
    // The song's own folder is exempt, since its beatmaps are what make it a song. A subfolder
    // with beatmaps is left out with everything below it.
    if (!relative.empty() && CountMaps(items) > 0)
        return;
    for (const FileSystem::Item& item : items) {
        const std::string name = relative.empty() ? item.Name : relative + "/" + item.Name;
        // The size is left at 0, so nothing may rely on Size for a folder's entry; StampOf asks
        // the file system instead.
        if (item.Type == FileSystem::Kind::File)
            _Entries.push_back({name, 0});
        else if (item.Type == FileSystem::Kind::Folder)
            _Add(name);
    }
}

void FolderSource::Read(std::size_t entry, const ChunkSink& sink)
{
    _Files.Read(_Folder + "/" + _Entries.at(entry).Name, sink);
}

std::string FolderSource::ReadWhole(std::size_t entry)
{
    // Replaces the base version, whose check of the listed size would let every file through here.
    // No value back is taken as a file over MapLimit.
    std::optional<std::string> bytes = _Files.ReadWhole(_Folder + "/" + _Entries.at(entry).Name, MapLimit);
    if (!bytes)
        throw MapTooLarge();
    return std::move(*bytes);
}

SongSource::Copied FolderSource::CopyWithin(std::size_t entry, NewFile& file, const Splice& splice,
                                            std::uint64_t room, const std::function<void(std::uint64_t)>& count)
{
    // Pieces the size of the song's limit: a file of the source's size is two calls, the
    // second finding its end.
    constexpr std::uint64_t Piece = SongLimit;
    const std::string path = _Folder + "/" + _Entries.at(entry).Name;
    Copied copied;
    // The bytes before the splice, then those after it up to the file's end, however long the
    // file has grown or shrunk since it was listed.
    for (const auto& [from, to] : {std::pair(std::uint64_t{0}, splice.Start),
                                   std::pair(splice.Start + splice.Size, UINT64_MAX)}) {
        if (to == UINT64_MAX) {
            // A write that fails (a full disk) is the caller's to meet, as it meets any.
            if (!splice.Bytes.empty()) {
                if (FailureOf([&] { file.Write(splice.Bytes); }))
                    return copied;
                count(splice.Bytes.size());
                room -= std::min<std::uint64_t>(room, splice.Bytes.size());
            }
            copied.Inserted = true;
        }
        copied.Passed = std::max(copied.Passed, from);
        while (copied.Passed < to) {
            const std::uint64_t piece = std::min(to - copied.Passed, std::min(room, Piece - 1) + 1);
            const std::optional<std::uint64_t> appended = file.Append(path, copied.Passed, piece);
            if (!appended)
                return copied;
            if (*appended == 0) {
                copied.Whole = true;
                return copied;
            }
            count(*appended);
            room -= std::min(room, *appended);
            copied.Passed += *appended;
        }
    }
    copied.Whole = true;
    return copied;
}

std::optional<FileSystem::Stamp> FolderSource::StampOf(std::size_t entry)
{
    return _Files.StampOf(_Folder + "/" + _Entries.at(entry).Name);
}

std::optional<std::uint32_t> FolderSource::CrcOf(std::size_t entry)
{
    const auto known = _Crcs.find(entry);
    if (known != _Crcs.end())
        return known->second;
    std::uint32_t crc = 0;
    const bool read = !FailureOf([&] { Read(entry, [&](std::string_view chunk) { crc = CrcOver(crc, chunk); }); });
    return _Crcs.emplace(entry, read ? std::optional(crc) : std::nullopt).first->second;
}

std::unique_ptr<Audio::ByteSource> FolderSource::OpenBytes(std::size_t entry)
{
    return std::make_unique<StreamByteSource>(_Files.OpenSeekable(_Folder + "/" + _Entries.at(entry).Name));
}

std::uint32_t CrcOver(std::uint32_t crc, std::string_view bytes)
{
    // In pieces: zlib counts a length in an unsigned int.
    constexpr std::size_t Piece = std::size_t{1} << 30;
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
        const std::string_view piece = bytes.substr(at, Piece);
        crc = static_cast<std::uint32_t>(
            ::crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
    }
    return crc;
}

std::size_t CountMaps(const std::vector<FileSystem::Item>& items)
{
    // Only files count, so a folder named "x.osu" does not make its parent a song.
    return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const FileSystem::Item& item) {
        return item.Type == FileSystem::Kind::File && IsMapName(item.Name);
    }));
}

} // namespace Tapscribe::Songs
