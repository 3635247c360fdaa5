#include "songs/SongJob.h"

#include "songs/Failure.h"
#include "songs/SongAudio.h"
#include "songs/SongException.h"
#include "songs/SongNames.h"
#include "songs/SongPreviews.h"
#include "songs/EntryBytes.h"
#include "songs/SongSources.h"
#include "songs/ZipArchive.h"

#include "audio/PreviewClip.h"
#include "converter/Charts.h"
#include "text/Message.h"

#include <algorithm>
#include <array>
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
    std::string Preview; // the clip it names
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

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file of the song, which on its commit joins the files the song created, if it is one.
class WrittenFile : public NewFile {
public:
    WrittenFile(std::unique_ptr<NewFile> file, std::vector<std::string>* created, std::string path)
        : _File(std::move(file)), _Created(created), _Path(std::move(path))
    {
    }
    void Write(std::string_view chunk) override { _File->Write(chunk); }
    void Commit() override
    {
        _File->Commit();
        if (_Created)
            _Created->push_back(std::move(_Path));
    }

private:
    std::unique_ptr<NewFile> _File;
    std::vector<std::string>* _Created;
    std::string _Path;
};

// Writes a song's files under its folder, at most SongLimit bytes in all. Unless the song is
// kept, the files it created are removed when it goes: a song that fails leaves nothing new
// behind (a file it replaced stays replaced, as the complete file it is).
class SongWriter {
public:
    SongWriter(FileSystem& files, const std::string& folder) : _Files(files), _Folder(folder) {}
    SongWriter(const SongWriter&) = delete;
    SongWriter& operator=(const SongWriter&) = delete;
    ~SongWriter()
    {
        if (_Kept)
            return;
        for (const std::string& file : _Created)
            FailureOf([&] { _Files.Remove(file); });
    }

    // Whether the file is there already just as it would be written: a re-run leaves it.
    bool Holds(const std::string& name, std::string_view text)
    {
        return _Files.Holds(_Folder + "/" + name, text, true);
    }
    // The key of a preview that is there; none for anything else.
    std::optional<std::string> PreviewKeyOf(const std::string& name)
    {
        const std::string path = _Folder + "/" + name;
        if (!_Files.StampOf(path))
            return std::nullopt;
        return PreviewKeyIn([&] { return std::make_unique<StreamByteSource>(_Files.OpenSeekable(path)); });
    }
    bool Stamped(const std::string& name, const FileSystem::Stamp& stamp)
    {
        return _Files.StampOf(_Folder + "/" + name) == stamp;
    }

    // A file that was not there before is the song's to remove once committed.
    std::unique_ptr<NewFile> Create(const std::string& name, bool text, std::optional<std::int64_t> modified = {})
    {
        const std::string path = _Folder + "/" + name;
        const std::string parent = Parent(path);
        // Once made; one that could not be made is tried again, and fails the file again.
        if (!_Made.contains(parent)) {
            _Files.CreateFolders(parent);
            _Made.insert(parent);
        }
        const bool created = !_Files.Exists(path);
        return std::make_unique<WrittenFile>(_Files.Create(path, text, modified), created ? &_Created : nullptr,
                                             path);
    }

    // Before bytes are written; raises SongException past the song's limit.
    void Count(std::size_t bytes)
    {
        if (bytes > SongLimit - _Written)
            throw SongTooLarge();
        _Written += bytes;
    }

    void Keep() { _Kept = true; }

private:
    FileSystem& _Files;
    const std::string& _Folder;
    std::set<std::string> _Made;
    std::vector<std::string> _Created;
    std::uint64_t _Written = 0;
    bool _Kept = false;
};

// Passes a stream's bytes but those of one range, chunk by chunk.
class ByteRange {
public:
    ByteRange(std::uint64_t start, std::uint64_t size) : _Start(start), _End(start + size) {}

    // The parts of the next chunk that lie outside the range: before it, and after it.
    std::array<std::string_view, 2> Outside(std::string_view chunk)
    {
        const std::uint64_t at = _Read;
        _Read += chunk.size();
        if (_Start == _End || _Read <= _Start || at >= _End)
            return {chunk, {}};
        const auto before = static_cast<std::size_t>(_Start > at ? _Start - at : 0);
        const auto after = static_cast<std::size_t>(std::min<std::uint64_t>(_End - at, chunk.size()));
        return {chunk.substr(0, before), chunk.substr(after)};
    }

private:
    std::uint64_t _Start;
    std::uint64_t _End;
    std::uint64_t _Read = 0;
};

class SongRun {
public:
    SongRun(const SongTask& task, const SongEnvironment& environment, SongProgress& progress, SongReport& report)
        : _Task(task), _Environment(environment), _Progress(progress), _Report(report)
    {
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
        const AudioLag lagOf = [&](const std::string& name) { return audio.LagOf(name); };
        // Copied, a file is copied once under the name the first map to use it spells it with,
        // and every chart names that copy, however its own map spells the file.
        std::map<std::string, std::string> spellings; // by folded name
        FileSpelling spell;
        if (_Task.Copy)
            spell = [&](std::string& file) {
                if (const std::optional<std::string> safe = SafeName(file))
                    file = spellings.try_emplace(FoldedName(*safe), file).first->second;
            };
        SongPreviews previews(*source, index, _Environment.Previews);
        std::string preview; // the clip the map being converted names
        const PreviewNaming namePreview = [&](const std::string& audioFilename, std::int32_t previewTime) {
            return preview = previews.NameFor(audioFilename, previewTime);
        };
        std::vector<Chart> charts;
        std::vector<ChartFiles> uses;
        for (const std::size_t map : index.Maps) {
            const std::string& name = index.SafeNames[map];
            MapOutcome outcome;
            preview.clear();
            if (const auto failure = FailureOf([&] {
                    outcome = ConvertMap(source->ReadWhole(map), _Environment.Format, _Environment.Options, lagOf,
                                         spell, namePreview);
                }))
                outcome.Text = *failure;
            if (outcome.Result == MapOutcome::Kind::Chart) {
                charts.push_back({map, ChartName(name, std::string(outcome.Extension)), std::move(outcome.Text), preview});
                uses.push_back({name, std::move(outcome.Files), std::move(outcome.Sources)});
            } else if (outcome.Result == MapOutcome::Kind::OtherMode) {
                ++_Report.OtherModes;
            } else {
                _Report.Failures.push_back({name, std::string(Text::ReasonOf(outcome.Text))});
            }
            _Progress.MapDone(outcome.Result == MapOutcome::Kind::Failed);
        }

        FilePlan plan = PlanFiles(index, uses, _Task.Copy);
        _Report.Warnings.insert(_Report.Warnings.end(), plan.Warnings.begin(), plan.Warnings.end());
        if (charts.empty()) {
            _Report.Warnings.insert(_Report.Warnings.end(), audio.Warnings().begin(), audio.Warnings().end());
            return;
        }
        // The files first: a chart is never left without the files it plays.
        SongWriter writer(_Environment.Files, _Task.Output);
        // In place the charts are placed for the song's files as they are, and so is a copy under
        // another name.
        for (const PlannedCopy& copy : plan.Copies)
            _Copy(*source, writer, copy, _Task.Copy ? audio.TagFrameOf(copy.Entry) : std::nullopt);
        _Report.Warnings.insert(_Report.Warnings.end(), audio.Warnings().begin(), audio.Warnings().end());
        const std::set<std::string> failed = _MakePreviews(*source, index, writer, previews.Planned(), charts);
        for (Chart& chart : charts)
            // A chart whose preview could not be made names none: it is made again without.
            if (failed.contains(chart.Preview)) {
                MapOutcome again = ConvertMap(source->ReadWhole(chart.Map), _Environment.Format, _Environment.Options,
                                              lagOf, spell);
                if (again.Result == MapOutcome::Kind::Chart)
                    chart.Text = std::move(again.Text);
            }
        _WriteCharts(writer, charts);
        writer.Keep();
    }

private:
    // The previews the charts name; gives those that could not be made.
    std::set<std::string> _MakePreviews(SongSource& source, const EntryIndex& index, SongWriter& writer,
                                        const std::vector<PlannedPreview>& planned, const std::vector<Chart>& charts)
    {
        std::set<std::string> failed;
        for (const PlannedPreview& preview : planned)
            if (_Named(charts, preview.Name) && !_Preview(source, index, writer, preview))
                failed.insert(preview.Name);
        return failed;
    }

    // A chart that is there already as it would be written is left as it is.
    void _WriteCharts(SongWriter& writer, const std::vector<Chart>& charts)
    {
        for (const Chart& chart : charts) {
            if (writer.Holds(chart.Name, chart.Text)) {
                ++_Report.Unchanged;
                continue;
            }
            const auto file = writer.Create(chart.Name, true);
            writer.Count(chart.Text.size());
            file->Write(chart.Text);
            file->Commit();
            ++_Report.Charts;
        }
    }

    static bool _Named(const std::vector<Chart>& charts, const std::string& preview)
    {
        return std::any_of(charts.begin(), charts.end(), [&](const Chart& chart) { return chart.Preview == preview; });
    }

    // A preview whose key says it was made of the same audio at the same time is left as it
    // is. One that cannot be made (audio that does not decode) is left out with a warning.
    bool _Preview(SongSource& source, const EntryIndex& index, SongWriter& writer, const PlannedPreview& planned)
    {
        const std::optional<FileSystem::Stamp> stamp = source.StampOf(planned.Entry);
        const std::string key = stamp ? PreviewKey(*stamp, planned.PreviewTime) : std::string();
        if (stamp && writer.PreviewKeyOf(planned.Name) == key) {
            ++_Report.Unchanged;
            return true;
        }
        Audio::PreviewRequest request;
        request.StartMs = planned.PreviewTime;
        request.Key = key;
        const std::optional<std::string> failed = FailureOf([&] {
            const std::unique_ptr<Audio::ByteSource> bytes = source.OpenBytes(planned.Entry);
            const auto file = writer.Create(planned.Name, false);
            Audio::MakePreview(*bytes, request, [&](std::string_view chunk) {
                writer.Count(chunk.size());
                file->Write(chunk);
            });
            file->Commit();
        });
        if (failed) {
            _Report.Warnings.push_back({{}, "no preview of " + index.SafeNames[planned.Entry] + ": " + *failed});
            return false;
        }
        ++_Report.Previews;
        return true;
    }

    // A file that cannot be written (a name too long for the system, a file where its folder
    // must go) is left out with a warning, and the charts are still written: they play without
    // it. One that cannot be read fails the song, as a damaged archive does.
    // An MP3's tag frame is left out: every other byte is copied as it is.
    // A copy keeps its source's modification time, and one that has the source's time and the
    // size it would be copied at (its source's, less a tag frame left out) is left as it is.
    void _Copy(SongSource& source, SongWriter& writer, const PlannedCopy& copy,
               const std::optional<Audio::Mp3Start>& tagFrame)
    {
        std::optional<FileSystem::Stamp> stamp = source.StampOf(copy.Entry);
        if (stamp && tagFrame)
            stamp->Size -= std::min(stamp->Size, tagFrame->TagFrameSize);
        if (stamp && writer.Stamped(copy.Name, *stamp)) {
            ++_Report.Unchanged;
            return;
        }
        std::unique_ptr<NewFile> file;
        std::optional<std::string> failed = FailureOf([&] {
            file = writer.Create(copy.Name, false, stamp ? std::optional(stamp->Modified) : std::nullopt);
        });
        ByteRange left{tagFrame ? tagFrame->TagFrameStart : 0, tagFrame ? tagFrame->TagFrameSize : 0};
        if (!failed)
            source.Read(copy.Entry, [&](std::string_view whole) {
                for (const std::string_view chunk : left.Outside(whole)) {
                    writer.Count(chunk.size());
                    if (!failed && !chunk.empty())
                        failed = FailureOf([&] { file->Write(chunk); });
                }
            });
        if (!failed)
            failed = FailureOf([&] { file->Commit(); });
        if (failed) {
            _Report.Warnings.push_back({{}, "file " + copy.Name + " not copied: " + *failed});
            return;
        }
        ++_Report.Copied;
    }

    const SongTask& _Task;
    const SongEnvironment& _Environment;
    SongProgress& _Progress;
    SongReport& _Report;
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
