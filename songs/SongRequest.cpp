#include "songs/SongRequest.h"

#include "converter/Charts.h"
#include "songs/SongException.h"
#include "songs/SongFinder.h"
#include "songs/SongFolders.h"

#include <vector>

namespace Tapscribe::Songs {

namespace {

// "Songs/" and "Songs" name one folder, whose songs are named "Songs/...".
std::string WithoutTrailingSeparators(std::string path, FileSystem& files)
{
    while (path.size() > 1 && files.IsSeparator(path.back()))
        path.pop_back();
    return path;
}

std::vector<SongTask> Tasks(const SongRequest& request, FileSystem& files)
{
    const bool toFolder = request.Output.has_value();
    const std::string output = toFolder ? WithoutTrailingSeparators(*request.Output, files) : "";
    // Songs become song folders: an output named as a chart would be a folder of that name.
    if (toFolder && FormatOfOutput(output))
        throw SongException("songs go to a folder: give a folder as the output, not " + *request.Output);
    const FileSystem::Kind input = files.KindOf(request.Input);
    if (input == FileSystem::Kind::Folder) {
        const FolderRequest folder{WithoutTrailingSeparators(request.Input, files), files.NameOf(request.Input), output};
        std::vector<SongTask> tasks = FindSongs(files, folder);
        // A run that can convert nothing says so, and leaves no empty output folder behind.
        if (tasks.empty())
            throw SongException(request.Input + ": holds no .osu file, in it or below it");
        if (toFolder)
            files.CreateFolders(output);
        return tasks;
    }
    if (input != FileSystem::Kind::File)
        throw SongException("Could not open file at " + request.Input);
    if (toFolder)
        files.CreateFolders(output);
    const std::string folder = toFolder ? output : files.ParentOf(request.Input);
    return {ArchiveTask(request.Input, files.NameOf(request.Input), folder)};
}

} // namespace

bool IsSongInput(const std::string& input, FileSystem& files)
{
    return IsArchiveName(input) || files.KindOf(input) == FileSystem::Kind::Folder;
}

std::string WriteRoot(const SongRequest& request, FileSystem& files)
{
    if (request.Output)
        return WithoutTrailingSeparators(*request.Output, files);
    if (files.KindOf(request.Input) == FileSystem::Kind::Folder)
        return WithoutTrailingSeparators(request.Input, files);
    return files.ParentOf(request.Input);
}

void ConvertSongs(const SongRequest& request, FileSystem& files, RunObserver& observer)
{
    std::vector<SongTask> tasks = Tasks(request, files);
    SettleFolders(tasks, files);
    ConversionOptions options = request.Conversion;
    options.ForPlayers = true;
    const SongEnvironment environment{files, request.Format, options, request.Previews};
    RunSongs(tasks, environment, request.Jobs, observer);
}

} // namespace Tapscribe::Songs
