#include "songs/SongFinder.h"

#include "songs/SongNames.h"
#include "songs/SongSources.h"

#include <set>

namespace Tapscribe::Songs {

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

class Finder {
public:
    Finder(FileSystem& files, const FolderRequest& request) : _Files(files), _Request(request) {}

    std::vector<SongTask> Find()
    {
        _Walk(_Request.Folder, {});
        // An archive that would go where a song folder goes is left alone, so that neither
        // song overwrites the other's files.
        std::set<std::string> folders;
        for (const SongTask& task : _Tasks)
            if (task.Type == SongTask::Kind::Folder)
                folders.insert(task.Output);
        for (SongTask& task : _Tasks)
            if (task.Type == SongTask::Kind::Archive && folders.contains(task.Output))
                task.Type = SongTask::Kind::Conflict;
        return std::move(_Tasks);
    }

private:
    bool _InPlace() const { return _Request.Output.empty(); }

    void _Walk(const std::string& path, const std::string& relative)
    {
        const std::vector<FileSystem::Item> items = _Files.List(path);
        if (const std::size_t maps = CountMaps(items)) {
            const std::string output =
                _InPlace() ? path : _Request.Output + "/" + (relative.empty() ? _Request.Name : relative);
            _Tasks.push_back({SongTask::Kind::Folder, path, output, !_InPlace(), maps});
        }
        for (const FileSystem::Item& item : items) {
            const std::string itemPath = path + "/" + item.Name;
            if (item.Type == FileSystem::Kind::Folder) {
                _Walk(itemPath, Joined(relative, item.Name));
            } else if (item.Type == FileSystem::Kind::File && IsArchiveName(item.Name)) {
                const std::string stem = ArchiveStem(item.Name);
                const std::string output =
                    _InPlace() ? path + "/" + stem : _Request.Output + "/" + Joined(relative, stem);
                _Tasks.push_back({SongTask::Kind::Archive, itemPath, output, true, 0});
            }
        }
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

std::string ArchiveStem(const std::string& name)
{
    return name.substr(0, name.size() - 4);
}

bool IsArchiveName(const std::string& name)
{
    return name.size() > 4 && FoldedName(name.substr(name.size() - 4)) == ".osz";
}

} // namespace Tapscribe::Songs
