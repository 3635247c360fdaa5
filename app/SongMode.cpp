#include "app/SongMode.h"

#include "platform/Platform.h"
#include "platform/SongFiles.h"
#include "converter/Charts.h"
#include "converter/TscException.h"
#include "songs/RunTally.h"
#include "text/PrintedText.h"

#include <chrono>
#include <iostream>

namespace Tapscribe {

namespace {

// Rounds down and adds one, so that an estimate never reads 0: 59.5 gives "60 s", and 60 gives "2
// min".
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
        // With standard error in a file or a pipe no progress is drawn; _Shown then stays 0 and
        // _ClearProgress writes nothing.
        if (!_Terminal)
            return;
        const auto now = std::chrono::steady_clock::now();
        // Redraws are at least 100 ms apart, but the state with every song done is drawn whatever
        // the interval.
        if (progress.SongsDone < progress.Songs && now - _Drawn < std::chrono::milliseconds(100))
            return;
        _Drawn = now;
        std::string line = "tapscribe: songs " + std::to_string(progress.SongsDone) + "/" +
                           std::to_string(progress.Songs) + ", maps " + std::to_string(progress.MapsDone) + "/" +
                           std::to_string(progress.Maps) + ", " + std::to_string(progress.Failures) + " failed";
        if (progress.SongsDone > 0 && progress.SongsDone < progress.Songs) {
            const std::chrono::duration<double> elapsed = now - _Start;
            // Mean time per finished song times the songs left: 10 of 40 done after 20 s gives 2 s
            // * 30 = 60, shown as "about 2 min left". The condition above keeps the divisor from
            // being 0.
            const double left = elapsed.count() / static_cast<double>(progress.SongsDone) *
                                static_cast<double>(progress.Songs - progress.SongsDone);
            line += ", about " + TimeText(left) + " left";
        }
        // Blanks the old line first, since a shorter new one would leave its tail standing.
        _ClearProgress();
        std::cerr << line << std::flush;
        _Shown = line.size();
    }

    void Reported(const Songs::SongTask& task, const Songs::SongReport& report) override
    {
        // Without this the warnings would run on from the progress line; the next Progress call
        // draws it again.
        _ClearProgress();
        for (const std::string& line : _Tally.Add(task, report))
            std::cerr << line << '\n';
    }

    void JobsShort(std::size_t started, std::size_t asked, const std::string& reason) override
    {
        _ClearProgress();
        std::cerr << "tapscribe: [Warning] "
                  << (started == 0 ? "no job could start" : "only " + std::to_string(started) + " of " + std::to_string(asked) + " jobs could start")
                  << ": " << reason << (started == 0 ? "; the songs run one at a time" : "") << '\n';
    }

    int Finish()
    {
        _ClearProgress();
        std::cerr << "tapscribe: " << _Tally.Summary() << '\n';
        for (const std::string& line : _Tally.FailureLines())
            std::cerr << line << '\n';
        return _Tally.Failed() ? 1 : 0;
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
    Songs::RunTally _Tally;
};

} // namespace

Songs::SongRequest SongRequestOf(const CommandLine& line, const std::string& inputPath)
{
    Songs::SongRequest options;
    options.Input = inputPath;
    const std::optional<ChartFormat> format = FormatNamed(line.Format.value_or("bmson"));
    if (!format)
        throw TscException("Format must be bms or bmson");
    options.Format = *format;
    options.Jobs = Platform::UsableCpus();
    if (line.Jobs) {
        if (*line.Jobs < 1)
            throw TscException("Jobs must be at least 1");
        options.Jobs = static_cast<std::size_t>(*line.Jobs);
    }
    options.Output = line.OutputFile;
    options.Conversion = line.Conversion;
    options.Previews = !line.NoPreview;
    return options;
}

int RunSongMode(const CommandLine& line, const std::string& inputPath,
                const std::function<void(std::uintmax_t size)>& beforeBeatmap)
{
    const Songs::SongRequest request = SongRequestOf(line, inputPath);
    SongFiles look;
    SongFiles files(beforeBeatmap, Songs::WriteRoot(request, look));
    RunPrinter printer;
    Songs::ConvertSongs(request, files, printer);
    return printer.Finish();
}

} // namespace Tapscribe
