#include "songs/SongJob.h"

#include "songs/Failure.h"
#include "songs/FileSpellings.h"
#include "songs/MapConversion.h"
#include "songs/SongAudio.h"
#include "songs/SongException.h"
#include "songs/SongNames.h"
#include "songs/SongPreviews.h"
#include "songs/SongSources.h"
#include "songs/SongWriter.h"
#include "songs/ZipArchive.h"

#include "audio/PreviewClip.h"
#include "converter/Charts.h"
#include "converter/ConversionOptions.h"
#include "converter/PlayerChart.h"
#include "text/Message.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace Tapscribe::Songs {

namespace {

struct Chart {
    std::size_t Map = 0; // its beatmap's entry
    std::string Name;
    std::string Text;
    MapFacts Facts; // its song's facts, the clip it names among them
};

std::unique_ptr<SongSource> OpenSource(const SongTask& task, FileSystem& files)
{
    if (task.Type == SongTask::Kind::Archive) {
        const std::optional<FileSystem::Stamp> archive = files.StampOf(task.Path);
        return std::make_unique<ArchiveSource>(std::make_unique<ZipArchive>(files.OpenSeekable(task.Path)),
                                               archive ? std::optional(archive->Modified) : std::nullopt);
    }
    return std::make_unique<FolderSource>(files, task.Path);
}

// A song's file that was not written, and why.
using NotWritten = std::map<std::string, std::string>; // by its name under the song's folder

class SongRun {
public:
    SongRun(const SongTask& task, const SongEnvironment& environment, SongProgress& progress, SongReport& report)
        : _Task(task), _Environment(environment), _Progress(progress), _Report(report)
    {
    }
    SongRun(const SongRun&) = delete;
    SongRun& operator=(const SongRun&) = delete;
    // A map that makes a chart is done once its chart is written or has failed, or the song has.
    ~SongRun()
    {
        for (const std::string& map : _Pending)
            _Progress.MapDone(_FailedLate.contains(map));
    }

    void Run()
    {
        std::unique_ptr<SongSource> source = OpenSource(_Task, _Environment.Files);
        const EntryIndex index = IndexEntries(source->Entries());
        _Report.Warnings = index.Warnings;
        if (index.Maps.empty())
            throw SongException("holds no .osu file");
        if (_Task.Type == SongTask::Kind::Archive)
            _Progress.MapsFound(index.Maps.size());

        SongAudio audio(*source, index, _Task.Copy);
        FileSpellings spellings;
        // A file named for players in ASCII passes every name of the song's.
        std::set<std::string> taken;
        for (const std::string& name : index.SafeNames)
            if (!name.empty())
                taken.insert(FoldedName(name));
        Tapscribe::_Detail::AsciiNames asciiNames(std::move(taken));
        ConversionOptions options = _Environment.Options;
        options.AsciiNames = &asciiNames;
        SongPreviews previews(*source, index, _Environment.Previews);
        std::vector<Chart> charts;
        std::vector<ChartFiles> uses;
        for (const std::size_t map : index.Maps) {
            const std::string& name = index.SafeNames[map];
            MapOutcome outcome;
            MapFacts facts;
            if (const auto failure = FailureOf([&] {
                    MapReading reading = ReadMap(source->ReadWhole(map));
                    if (reading.Result == MapOutcome::Kind::Chart)
                        facts = _FactsOf(reading.Beatmap, audio, spellings, previews);
                    outcome = ChartOfMap(reading, _Environment.Format, options, facts);
                }))
                outcome.Text = *failure;
            if (outcome.Result == MapOutcome::Kind::Chart) {
                charts.push_back({map, ChartName(name, std::string(outcome.Extension)), std::move(outcome.Text), facts});
                uses.push_back({name, std::move(outcome.Files), std::move(outcome.Sources)});
            } else if (outcome.Result == MapOutcome::Kind::OtherMode) {
                ++_Report.OtherModes;
            } else {
                _Report.Failures.push_back({name, std::string(Text::ReasonOf(outcome.Text))});
            }
            if (outcome.Result == MapOutcome::Kind::Chart)
                _Pending.push_back(name);
            else
                _Progress.MapDone(outcome.Result == MapOutcome::Kind::Failed);
        }

        const std::set<std::string> played = NamesPlayed(index, uses);
        _RefuseTakenNames(played, charts, uses);
        FilePlan plan = PlanFiles(index, uses, _Task.Copy);
        _Report.Warnings.insert(_Report.Warnings.end(), plan.Warnings.begin(), plan.Warnings.end());
        if (charts.empty()) {
            _Report.Warnings.insert(_Report.Warnings.end(), audio.Warnings().begin(), audio.Warnings().end());
            return;
        }
        // The files first: a chart is never left without the files it plays, and one whose
        // file could not be written fails.
        SongWriter writer(_Environment.Files, _Task.Output);
        NotWritten failed;
        // In place the charts are placed for the song's files as they are, and so is a copy under
        // another name.
        for (const PlannedCopy& copy : plan.Copies)
            if (const auto failure = _Copy(*source, writer, copy, _Task.Copy ? audio.CopyPlanOf(copy.Entry) : std::nullopt))
                failed.emplace(copy.Name, "file " + copy.Name + " not copied: " + *failure);
        _Report.Warnings.insert(_Report.Warnings.end(), audio.Warnings().begin(), audio.Warnings().end());
        _FailCharts(index, failed, charts, uses);
        const std::set<std::string> left = _MakePreviews(*source, index, writer, previews.Planned(), played, charts, failed);
        _FailCharts(index, failed, charts, uses);
        for (Chart& chart : charts)
            // A chart whose preview could not be made names none: it is made again without.
            if (left.contains(chart.Facts.Preview)) {
                MapReading reading = ReadMap(source->ReadWhole(chart.Map));
                if (_Task.Copy)
                    spellings.Spell(reading.Beatmap);
                chart.Facts.Preview.clear();
                MapOutcome again = ChartOfMap(reading, _Environment.Format, options, chart.Facts);
                if (again.Result == MapOutcome::Kind::Chart)
                    chart.Text = std::move(again.Text);
            }
        if (_WriteCharts(index, writer, charts) > 0) {
            writer.Keep();
            return;
        }
        // No chart is there: the files the song created go with it, and are not counted.
        for (const auto& [name, copied] : _Written)
            if (writer.Creates(name))
                --(copied ? _Report.Copied : _Report.Previews);
    }

private:
    // The song's facts of a beatmap that makes a chart: copied, its files take the song's
    // spelling of them first, which the lag and the preview then find.
    MapFacts _FactsOf(Osu::OsuBeatmap& beatmap, SongAudio& audio, FileSpellings& spellings, SongPreviews& previews) const
    {
        if (_Task.Copy)
            spellings.Spell(beatmap);
        MapFacts facts;
        facts.AudioLag = audio.LagOf(beatmap.AudioFilename);
        facts.Preview = previews.NameFor(beatmap.AudioFilename, beatmap.PreviewTime);
        return facts;
    }

    void _MapFails(const std::string& map, std::string message)
    {
        _Report.Failures.push_back({map, std::move(message)});
        _FailedLate.insert(map);
    }

    // A chart of a name that a file the charts play has (or takes beside them) would replace
    // it, in place the song's own: its map fails. A chart of an earlier run, which no map plays,
    // is replaced as ever.
    void _RefuseTakenNames(const std::set<std::string>& played, std::vector<Chart>& charts,
                           std::vector<ChartFiles>& uses)
    {
        for (std::size_t chart = charts.size(); chart-- > 0;)
            if (played.contains(FoldedName(charts[chart].Name))) {
                _MapFails(uses[chart].Map, "its chart " + charts[chart].Name + " would replace a file of that name the song plays");
                charts.erase(charts.begin() + static_cast<std::ptrdiff_t>(chart));
                uses.erase(uses.begin() + static_cast<std::ptrdiff_t>(chart));
            }
    }

    // A chart that plays a file that was not written fails, with the first such file's line.
    void _FailCharts(const EntryIndex& index, const NotWritten& failed, std::vector<Chart>& charts,
                     std::vector<ChartFiles>& uses)
    {
        for (std::size_t chart = 0; chart < charts.size();) {
            std::vector<std::string> files = uses[chart].Files;
            files.push_back(charts[chart].Facts.Preview);
            const auto missing = std::find_if(files.begin(), files.end(), [&](const std::string& file) { return failed.contains(file); });
            if (missing == files.end()) {
                ++chart;
                continue;
            }
            _MapFails(index.SafeNames[charts[chart].Map], failed.at(*missing));
            charts.erase(charts.begin() + static_cast<std::ptrdiff_t>(chart));
            uses.erase(uses.begin() + static_cast<std::ptrdiff_t>(chart));
        }
    }

    // The previews the charts name; gives those left out (audio that does not decode, or a name
    // a file the charts play has). One that could not be written joins failed.
    std::set<std::string> _MakePreviews(SongSource& source, const EntryIndex& index, SongWriter& writer,
                                        const std::vector<PlannedPreview>& planned, const std::set<std::string>& played,
                                        const std::vector<Chart>& charts, NotWritten& failed)
    {
        std::set<std::string> left;
        for (const PlannedPreview& preview : planned) {
            if (!_Named(charts, preview.Name))
                continue;
            if (played.contains(FoldedName(preview.Name))) {
                _Report.Warnings.push_back({{}, "no preview of " + index.SafeNames[preview.Entry] + ": the song plays a file named " + preview.Name});
                left.insert(preview.Name);
            } else if (const PreviewResult result = _Preview(source, index, writer, preview); result.WriteFailure) {
                failed.emplace(preview.Name, "preview " + preview.Name + " not written: " + *result.WriteFailure);
            } else if (!result.Made) {
                left.insert(preview.Name);
            }
        }
        return left;
    }

    // A chart that is there already as it would be written is left as it is; one that cannot be
    // written fails its map alone. Gives how many charts are there.
    std::size_t _WriteCharts(const EntryIndex& index, SongWriter& writer, const std::vector<Chart>& charts)
    {
        std::size_t there = 0;
        for (const Chart& chart : charts) {
            if (writer.Holds(chart.Name, chart.Text)) {
                ++_Report.Unchanged;
                ++there;
                continue;
            }
            if (const auto failure = FailureOf([&] {
                    const auto file = writer.Create(chart.Name, true);
                    writer.Count(chart.Text.size());
                    file->Write(chart.Text);
                    file->Commit();
                })) {
                _MapFails(index.SafeNames[chart.Map], "chart " + chart.Name + " not written: " + *failure);
                continue;
            }
            ++_Report.Charts;
            ++there;
        }
        return there;
    }

    static bool _Named(const std::vector<Chart>& charts, const std::string& preview)
    {
        return std::any_of(charts.begin(), charts.end(), [&](const Chart& chart) { return chart.Facts.Preview == preview; });
    }

    struct PreviewResult {
        bool Made = false;                       // made, or there already
        std::optional<std::string> WriteFailure; // the file could not be written
    };

    // A preview whose key says it was made of the same audio at the same time is left as it
    // is. One that cannot be made (audio that does not decode) is left out with a warning.
    PreviewResult _Preview(SongSource& source, const EntryIndex& index, SongWriter& writer, const PlannedPreview& planned)
    {
        const std::optional<std::string> key = PreviewKeyOf(source, index, planned);
        if (key && writer.PreviewKeyOf(planned.Name) == key) {
            ++_Report.Unchanged;
            return {true, {}};
        }
        Audio::PreviewRequest request;
        request.StartMs = planned.PreviewTime;
        request.Key = key.value_or("");
        std::optional<std::string> writeFailure;
        // What the file's own calls raise is a write's failure, told apart from the audio's.
        const auto writing = [&](const auto& work) {
            if (const auto failure = FailureOf(work)) {
                writeFailure = *failure;
                throw SongException(*failure);
            }
        };
        std::unique_ptr<NewFile> file;
        const std::optional<std::string> failed = FailureOf([&] {
            const std::unique_ptr<Audio::ByteSource> bytes = source.OpenBytes(planned.Entry);
            Audio::MakePreview(*bytes, request, [&](std::string_view chunk) {
                writing([&] {
                    if (!file)
                        file = writer.Create(planned.Name, false);
                    writer.Count(chunk.size());
                    file->Write(chunk);
                });
            });
            if (file)
                writing([&] { file->Commit(); });
        });
        if (writeFailure)
            return {false, writeFailure};
        if (failed) {
            _Report.Warnings.push_back({{}, "no preview of " + index.SafeNames[planned.Entry] + ": " + *failed});
            return {};
        }
        ++_Report.Previews;
        _Written.emplace_back(planned.Name, false);
        return {true, {}};
    }

    // Gives why a file could not be written (a name too long for the system, a file where its
    // folder must go, a full disk): the charts that play it fail. One that cannot be read fails
    // the song, as a damaged archive does.
    // An MP3 holds a silent frame in place of its tag frame (or ahead of its first frame): every
    // other byte is copied as it is.
    // A copy keeps its source's modification time, and one that has the source's time, the
    // size it would be copied at and its bytes (by CRC: a date may say nothing, as the zip's
    // "no date" does) is left as it is.
    std::optional<std::string> _Copy(SongSource& source, SongWriter& writer, const PlannedCopy& copy,
                                     const std::optional<Mp3CopyPlan>& plan)
    {
        const std::optional<FileSystem::Stamp> stamp = source.StampOf(copy.Entry);
        if (stamp && CopyIsCurrent(source, copy.Entry, writer, copy.Name, *stamp, plan)) {
            ++_Report.Unchanged;
            return std::nullopt;
        }
        // An MP3 whose tag counts no frames has them counted first: an archive's read once, its
        // bytes kept for the copy.
        std::optional<std::string> kept;
        const Splice splice = !plan           ? Splice{}
                              : plan->Bitrate ? plan->At(*plan->Bitrate)
                                              : CountedSplice(*plan, source, copy.Entry, KeptMp3Limit, kept);
        std::unique_ptr<NewFile> file;
        std::optional<std::string> failed = FailureOf([&] {
            file = writer.Create(copy.Name, false, stamp ? std::optional(stamp->Modified) : std::nullopt);
        });
        const auto write = [&](std::string_view whole, SplicedStream& rest) {
            for (const std::string_view chunk : rest.Next(whole)) {
                writer.Count(chunk.size());
                if (!failed && !chunk.empty())
                    failed = FailureOf([&] { file->Write(chunk); });
            }
        };
        if (kept) {
            SplicedStream rest(splice, {});
            if (!failed)
                write(*kept, rest);
        } else {
            // Within the file system where it copies so; the rest is read and written here, from
            // where that stopped, and meets any failure of reading or writing as it always has.
            SongSource::Copied within;
            if (!failed)
                within = source.CopyWithin(copy.Entry, *file, splice, writer.Room(),
                                           [&](std::uint64_t bytes) { writer.Count(static_cast<std::size_t>(bytes)); });
            SplicedStream rest(splice, within);
            if (!failed && !within.Whole)
                source.Read(copy.Entry, [&](std::string_view whole) { write(whole, rest); });
        }
        if (!failed)
            failed = FailureOf([&] { file->Commit(); });
        if (failed)
            return failed;
        ++_Report.Copied;
        _Written.emplace_back(copy.Name, true);
        return std::nullopt;
    }

    const SongTask& _Task;
    const SongEnvironment& _Environment;
    SongProgress& _Progress;
    SongReport& _Report;
    std::vector<std::pair<std::string, bool>> _Written; // copies (true) and previews written
    std::vector<std::string> _Pending;                  // maps whose charts are still to be written
    std::set<std::string> _FailedLate;                  // maps that failed after they converted
};

} // namespace

SongReport RunSong(const SongTask& task, const SongEnvironment& environment, SongProgress& progress)
{
    SongReport report;
    if (task.Type == SongTask::Kind::Conflict) {
        report.Warnings.push_back({{}, task.Problem});
        return report;
    }
    if (task.Type == SongTask::Kind::Refused) {
        report.Failures.push_back({{}, task.Problem});
        return report;
    }
    if (const auto failure = FailureOf([&] { SongRun(task, environment, progress, report).Run(); }))
        report.Failures.push_back({{}, std::string(Text::ReasonOf(*failure))});
    return report;
}

} // namespace Tapscribe::Songs
