#include "songs/RunTally.h"

#include "text/PrintedText.h"

namespace Tapscribe::Songs {

namespace {

std::string Counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::vector<std::string> RunTally::Add(const SongTask& task, const SongReport& report)
{
    ++_Songs;
    _Charts += report.Charts;
    _OtherModes += report.OtherModes;
    _Copied += report.Copied;
    _Previews += report.Previews;
    _Unchanged += report.Unchanged;
    _Warnings += report.Warnings.size();
    std::vector<std::string> lines;
    for (const SongWarning& warning : report.Warnings) {
        const std::string map = warning.Map.empty() ? "" : warning.Map + ": ";
        lines.push_back("tapscribe: [Warning] " + Text::PrintedText(task.Path + ": " + map + warning.Text));
    }
    for (const SongFailure& failure : report.Failures) {
        const std::string map = failure.Map.empty() ? "" : "/" + failure.Map;
        _Failures.push_back(task.Path + map + ": " + failure.Message);
    }
    return lines;
}

std::string RunTally::Summary() const
{
    // Told only on a re-run, where there are such files: a first run's line stays as it was.
    const std::string unchanged =
        _Unchanged == 0 ? std::string() : Counted(_Unchanged, "file", "files") + " left unchanged, ";
    const std::string previews = _Previews == 0 ? std::string() : Counted(_Previews, "preview", "previews") + " made, ";
    return Counted(_Songs, "song", "songs") + ": " + Counted(_Charts, "chart", "charts") + " written, " +
           Counted(_OtherModes, "map", "maps") + " of other modes skipped, " + std::to_string(_Failures.size()) +
           " failed, " + Counted(_Copied, "file", "files") + " copied, " + previews + unchanged +
           Counted(_Warnings, "warning", "warnings");
}

std::vector<std::string> RunTally::FailureLines() const
{
    std::vector<std::string> lines;
    for (const std::string& failure : _Failures)
        lines.push_back("tapscribe: [Error] " + Text::PrintedText(failure));
    return lines;
}

} // namespace Tapscribe::Songs
