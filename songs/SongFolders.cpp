#include "songs/SongFolders.h"

#include "songs/SongNames.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace Tapscribe::Songs {

namespace {

// A folder (or archive) that a task reads or writes.
struct Region {
    std::string Key; // its place, case folded, with "/" below every other byte
    std::size_t Task;
    bool Input;
};

std::string KeyOf(FileSystem& files, const std::string& path)
{
    std::string key = FoldedName(files.Place(path));
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    // Sorted so, a folder's descendants follow it at once: "a", "a/b", "a b".
    std::replace(key.begin(), key.end(), '/', '\x01');
    return key;
}

bool Contains(const std::string& outer, const std::string& inner)
{
    return inner.starts_with(outer) && (inner.size() == outer.size() || inner[outer.size()] == '\x01');
}

std::vector<Region> RegionsOf(const std::vector<SongTask>& tasks, FileSystem& files)
{
    std::vector<Region> regions;
    for (std::size_t task = 0; task < tasks.size(); ++task) {
        const SongTask& song = tasks[task];
        if (song.Type == SongTask::Kind::Refused)
            continue;
        regions.push_back({KeyOf(files, song.Path), task, true});
        // In place a folder's charts go beside its beatmaps: it writes nothing that another
        // song could read or write.
        if (song.Copy)
            regions.push_back({KeyOf(files, song.Output), task, false});
    }
    std::sort(regions.begin(), regions.end(), [](const Region& left, const Region& right) {
        return std::tie(left.Key, left.Task, left.Input) < std::tie(right.Key, right.Task, right.Input);
    });
    return regions;
}

class Settler {
public:
    explicit Settler(std::vector<SongTask>& tasks) : _Tasks(tasks) {}

    // outer contains inner, or is it. Only a song that copies writes where it could harm:
    // another's input is kept, and of two outputs the earlier task's.
    void Meet(const Region& outer, const Region& inner)
    {
        if (outer.Input == inner.Input && (outer.Input || outer.Task == inner.Task))
            return;
        // A song already left alone writes nothing, and reads nothing that matters here.
        if (_Tasks[outer.Task].Type == SongTask::Kind::Conflict || _Tasks[inner.Task].Type == SongTask::Kind::Conflict)
            return;
        if (outer.Input || inner.Input) {
            const Region& input = outer.Input ? outer : inner;
            const Region& output = outer.Input ? inner : outer;
            _Refuse(output.Task, input.Task, true);
            return;
        }
        // Song folders written under the output nest as they do in the input, and each song
        // leaves out the files of the songs below it: only the same folder twice conflicts.
        const bool folders = _Tasks[outer.Task].Type == SongTask::Kind::Folder &&
                             _Tasks[inner.Task].Type == SongTask::Kind::Folder;
        if (folders && outer.Key != inner.Key)
            return;
        _Refuse(std::max(outer.Task, inner.Task), std::min(outer.Task, inner.Task), false);
    }

private:
    void _Refuse(std::size_t loser, std::size_t winner, bool intoInput)
    {
        SongTask& task = _Tasks[loser];
        const SongTask& kept = _Tasks[winner];
        task.Type = SongTask::Kind::Conflict;
        if (loser == winner)
            task.Problem = "not converted: its folder " + task.Output + " overlaps what it reads";
        else if (intoInput && FoldedName(task.Output) == FoldedName(kept.Path))
            task.Problem = "not converted: its folder " + task.Output + " is a song folder of its own";
        else if (intoInput)
            task.Problem = "not converted: its folder " + task.Output + " and the song " + kept.Path + " overlap";
        else
            task.Problem = "not converted: its folder " + task.Output + " and that of " + kept.Path + " overlap";
    }

    std::vector<SongTask>& _Tasks;
};

} // namespace

void SettleFolders(std::vector<SongTask>& tasks, FileSystem& files)
{
    const std::vector<Region> regions = RegionsOf(tasks, files);
    Settler settler(tasks);
    // The regions that contain the current one, outermost first.
    std::vector<const Region*> open;
    for (const Region& region : regions) {
        while (!open.empty() && !Contains(open.back()->Key, region.Key))
            open.pop_back();
        // The nearest first, which a conflict then names.
        for (auto outer = open.rbegin(); outer != open.rend(); ++outer)
            settler.Meet(**outer, region);
        open.push_back(&region);
    }
}

} // namespace Tapscribe::Songs
