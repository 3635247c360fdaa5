/*
 * Turns a folder tree into a flat list of song tasks, writing nothing itself. A depth-first walk
 * carries two paths side by side: the real one, for reading, and the one relative to the requested
 * folder, for placing output. Problems below the top folder become refused tasks in the same list,
 * so the walk goes on past them.
 */
#include "songs/SongFinder.h"

#include "songs/Failure.h"
#include "songs/SongNames.h"
#include "songs/SongSources.h"

#include <optional>
#include <utility>

namespace Tapscribe::Songs {

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

SongTask Refused(const std::string& path, std::string problem)
{
    return {SongTask::Kind::Refused, path, {}, false, 0, std::move(problem)};
}

class Finder {
public:
    Finder(FileSystem& files, const FolderRequest& request) : _Files(files), _Request(request) {}

    std::vector<SongTask> Find()
    {
        _Walk(_Request.Folder, {});
        return std::move(_Tasks);
    }

private:
    bool _InPlace() const { return _Request.Output.empty(); }

    // An empty relative path marks the requested folder itself. With output "out", an archive
    // "x.osz" found at relative "pack/a" gets the song folder "out/pack/a/x".
    void _Walk(const std::string& path, const std::string& relative)
    {
        const std::vector<FileSystem::Item> items = _List(path, relative);
        if (const std::size_t maps = CountMaps(items))
            _Tasks.push_back(_FolderTask(path, relative, maps));
        // An archive's song goes beside it, or to its place under the output.
        const std::string archives = _InPlace()         ? path
                                     : relative.empty() ? _Request.Output
                                                        : _Request.Output + "/" + relative;
        for (const FileSystem::Item& item : items) {
            const std::string itemPath = path + "/" + item.Name;
            if (item.Type == FileSystem::Kind::Folder)
                _Walk(itemPath, Joined(relative, item.Name));
            else if (item.Type == FileSystem::Kind::File && IsArchiveName(item.Name))
                _Tasks.push_back(ArchiveTask(itemPath, item.Name, archives));
        }
    }

    // A folder below the one asked for that cannot be read (a lost+found) is one refused song.
    std::vector<FileSystem::Item> _List(const std::string& path, const std::string& relative)
    {
        // A failure here is not caught: without the top folder there is nothing to convert, so it
        // ends the whole search.
        if (relative.empty())
            return _Files.List(path);
        std::vector<FileSystem::Item> items;
        if (const auto failure = FailureOf([&] { items = _Files.List(path); }))
            _Tasks.push_back(Refused(path, *failure));
        // Still empty after a failure, so the walk adds no more tasks for this folder.
        return items;
    }

    SongTask _FolderTask(const std::string& path, const std::string& relative, std::size_t maps) const
    {
        if (_InPlace())
            return {SongTask::Kind::Folder, path, path, false, maps, {}};
        const std::string name = relative.empty() ? _Request.Name : relative;
        // The folder's name is written anew under the output: the rules of any written name.
        if (SafeName(name) != name)
            return Refused(path, "its folder's name is not safe to write");
        return {SongTask::Kind::Folder, path, _Request.Output + "/" + name, true, maps, {}};
    }

    FileSystem& _Files;
    const FolderRequest& _Request;
    std::vector<SongTask> _Tasks;
};

} // namespace

std::vector<SongTask> FindSongs(FileSystem& files, const FolderRequest& request)
{
    return Finder(files, request).Find();
}

SongTask ArchiveTask(const std::string& path, const std::string& name, const std::string& folder)
{
    // The name must have at least four characters, which IsArchiveName ensures for the walk;
    // "Song.OSZ" gives "Song".
    const std::string stem = name.substr(0, name.size() - 4);
    const std::optional<std::string> safe = SafeName(stem);
    if (!safe || *safe != stem)
        return Refused(path, "its name gives no folder name that is safe to write");
    // The map count stays 0 because the archive is not opened here; it is known only when the song
    // runs.
    return {SongTask::Kind::Archive, path, folder.empty() ? stem : folder + "/" + stem, true, 0, {}};
}

bool IsArchiveName(const std::string& name)
{
    // The length test comes first, so substr cannot start out of range and a bare ".osz", which
    // would leave an empty stem, does not count.
    return name.size() > 4 && FoldedName(name.substr(name.size() - 4)) == ".osz";
}

} // namespace Tapscribe::Songs
