#include "app/SongMode.h"

#include "app/PrintedText.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "app/SongFiles.h"
#include "converter/TscException.h"
#include "songs/SongFinder.h"
#include "songs/SongNames.h"
#include "songs/SongRunner.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace po = boost::program_options;

namespace Tapscribe {

namespace {

ChartFormat FormatOption(const po::variables_map& options)
{
    const std::string& format = options["format"].as<std::string>();
    if (format == "bmson")
        return ChartFormat::Bmson;
    if (format == "bms")
        return ChartFormat::Bms;
    throw TscException("Format must be bms or bmson");
}

std::size_t JobsOption(const po::variables_map& options)
{
    if (!options.count("jobs"))
        return std::max(1u, std::thread::hardware_concurrency());
    const int jobs = options["jobs"].as<int>();
    if (jobs < 1)
        throw TscException("Jobs must be at least 1");
    return static_cast<std::size_t>(jobs);
}

// "Songs/" and "Songs" name one folder, whose songs are named "Songs/...".
std::string WithoutTrailingSeparators(std::string path)
{
    const char native = static_cast<char>(fs::path::preferred_separator);
    while (path.size() > 1 && (path.back() == '/' || path.back() == native))
        path.pop_back();
    return path;
}

std::string Counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string TimeText(double seconds)
{
    if (seconds < 60)
        return std::to_string(static_cast<long>(seconds) + 1) + " s";
    return std::to_string(static_cast<long>(seconds / 60) + 1) + " min";
}

// Prints the run's course on standard error: on a terminal one progress line, rewritten in
// place; each song's warnings as its report comes; the summary and failures at the end.
class RunPrinter : public Songs::RunObserver {
public:
    RunPrinter() : _Terminal(Platform::ErrorsAreTerminal()), _Start(std::chrono::steady_clock::now()) {}

    void Progress(const Songs::RunProgress& progress) override
    {
        if (!_Terminal)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (progress.SongsDone < progress.Songs && now - _Drawn < std::chrono::milliseconds(100))
            return;
        _Drawn = now;
        std::string line = "tapscribe: songs " + std::to_string(progress.SongsDone) + "/" +
                           std::to_string(progress.Songs) + ", maps " + std::to_string(progress.MapsDone) + "/" +
                           std::to_string(progress.Maps) + ", " + std::to_string(progress.Failures) + " failed";
        if (progress.SongsDone > 0 && progress.SongsDone < progress.Songs) {
            const std::chrono::duration<double> elapsed = now - _Start;
            const double left = elapsed.count() / static_cast<double>(progress.SongsDone) *
                                static_cast<double>(progress.Songs - progress.SongsDone);
            line += ", about " + TimeText(left) + " left";
        }
        _ClearProgress();
        std::cerr << line << std::flush;
        _Shown = line.size();
    }

    void Reported(const Songs::SongTask& task, const Songs::SongReport& report) override
    {
        _ClearProgress();
        ++_Songs;
        _Charts += report.Charts;
        _OtherModes += report.OtherModes;
        _Copied += report.Copied;
        _Warnings += report.Warnings.size();
        for (const Songs::SongWarning& warning : report.Warnings) {
            const std::string map = warning.Map.empty() ? "" : warning.Map + ": ";
            std::cerr << "tapscribe: [Warning] " << PrintedText(task.Path + ": " + map + warning.Text) << '\n';
        }
        for (const Songs::SongFailure& failure : report.Failures) {
            const std::string map = failure.Map.empty() ? "" : "/" + failure.Map;
            _Failures.push_back(task.Path + map + ": " + failure.Message);
        }
    }

    int Finish()
    {
        _ClearProgress();
        std::cerr << "tapscribe: " << Counted(_Songs, "song", "songs") << ": "
                  << Counted(_Charts, "chart", "charts") << " written, "
                  << Counted(_OtherModes, "map", "maps") << " of other modes skipped, " << _Failures.size()
                  << " failed, " << Counted(_Copied, "file", "files") << " copied, "
                  << Counted(_Warnings, "warning", "warnings") << '\n';
        for (const std::string& failure : _Failures)
            std::cerr << "tapscribe: [Error] " << PrintedText(failure) << '\n';
        return _Failures.empty() ? 0 : 1;
    }

private:
    void _ClearProgress()
    {
        if (_Shown == 0)
            return;
        std::cerr << '\r' << std::string(_Shown, ' ') << '\r';
        _Shown = 0;
    }

    const bool _Terminal;
    const std::chrono::steady_clock::time_point _Start;
    std::chrono::steady_clock::time_point _Drawn{};
    std::size_t _Shown = 0;
    std::size_t _Songs = 0;
    std::size_t _Charts = 0;
    std::size_t _OtherModes = 0;
    std::size_t _Copied = 0;
    std::size_t _Warnings = 0;
    std::vector<std::string> _Failures;
};

std::vector<Songs::SongTask> Tasks(SongFiles& files, const po::variables_map& options, const std::string& inputPath)
{
    const bool toFolder = options.count("output-file") != 0;
    const std::string output = toFolder ? WithoutTrailingSeparators(options["output-file"].as<std::string>()) : "";
    const fs::path input = Platform::FilePath(inputPath);
    std::error_code unknown;
    if (fs::is_directory(input, unknown)) {
        if (toFolder)
            files.CreateFolders(output);
        fs::path absolute = fs::absolute(input, unknown).lexically_normal();
        if (!absolute.has_filename())
            absolute = absolute.parent_path();
        const Songs::FolderRequest request{WithoutTrailingSeparators(inputPath),
                                           Platform::PathText(absolute.filename()), output};
        return Songs::FindSongs(files, request);
    }
    if (!fs::is_regular_file(input, unknown))
        throw TscException("Could not open file at " + inputPath);
    const std::string stem = Songs::ArchiveStem(Platform::PathText(input.filename()));
    const std::string beside = Platform::PathText(input.parent_path());
    if (toFolder)
        files.CreateFolders(output);
    const std::string folder = toFolder ? output + "/" + stem : beside.empty() ? stem : beside + "/" + stem;
    return {{Songs::SongTask::Kind::Archive, inputPath, folder, true, 0}};
}

} // namespace

bool IsSongInput(const std::string& inputPath)
{
    std::error_code unknown;
    return Songs::IsArchiveName(inputPath) || fs::is_directory(Platform::FilePath(inputPath), unknown);
}

int RunSongMode(const po::variables_map& options, const std::string& inputPath,
                const std::function<void(std::uintmax_t size)>& beforeBeatmap)
{
    const ChartFormat format = FormatOption(options);
    const std::size_t jobs = JobsOption(options);
    SongFiles files(beforeBeatmap);
    const std::vector<Songs::SongTask> tasks = Tasks(files, options, inputPath);

    // The options library's map is only read, but the settings are made one at a time all the
    // same: nothing in it promises that reads from several threads are safe.
    std::mutex settingsMutex;
    const Songs::SongEnvironment environment{files, format, [&](std::uint8_t keyCount) {
                                                 const std::lock_guard lock(settingsMutex);
                                                 return MakeSettings(options, keyCount, format);
                                             }};
    RunPrinter printer;
    Songs::RunSongs(tasks, environment, jobs, printer);
    return printer.Finish();
}

} // namespace Tapscribe
