#include "app/Program.h"

#include "app/CommandLine.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "text/PrintedText.h"
#include "platform/SongFiles.h"
#include "app/SongMode.h"
#include "audio/PreviewClip.h"
#include "converter/Charts.h"
#include "converter/HitObjectsRequired.h"
#include "converter/TscException.h"
#include "osu/BeatmapFile.h"
#include "osu/OsuBeatmap.h"
#include "songs/BesideFiles.h"
#include "songs/EntryBytes.h"
#include "songs/Failure.h"
#include "songs/SongPreviews.h"
#include "stars/ManiaStars.h"
#include "text/NumberText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace Tapscribe {

namespace {

bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void OpenInput(std::ifstream& input, const std::string& path)
{
    // Binary: the reader takes CR LF line ends itself, so a Windows build reads a beatmap
    // exactly as a POSIX one does (text mode there would also end the file at a Ctrl-Z byte).
    const std::filesystem::path file = Platform::FilePath(path);
    std::error_code ignored;
    if (!std::filesystem::is_directory(file, ignored))
        input.open(file, std::ios::binary);
    if (!input.is_open() || input.fail())
        throw TscException("Could not open file at " + path);
}

std::string OutputPath(const CommandLine& line, const std::string& inputPath)
{
    return line.OutputFile.value_or(inputPath.substr(0, inputPath.size() - 4) + ".bms");
}

void TellSize(const BeatmapSizeHook& beforeBeatmap, const std::string& inputPath)
{
    if (!beforeBeatmap)
        return;
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(Platform::FilePath(inputPath), unknown);
    if (!unknown)
        beforeBeatmap(size);
}

// Whether a preview may go at the path: nothing is there, or a preview made here before.
bool PreviewMayGo(const std::filesystem::path& path)
{
    std::error_code unknown;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, unknown)))
        return true;
    return Songs::PreviewKeyIn([&] {
               return std::make_unique<Songs::StreamByteSource>(std::make_unique<std::ifstream>(path, std::ios::binary));
           }).has_value();
}

struct PreviewFile {
    std::string Name; // as the chart names it; empty when there is none
    std::unique_ptr<OutputFile> File;
};

// The preview clip of the beatmap's song, made as song mode makes one, beside the chart under
// the first name song mode would take there; committed by the caller, with the chart. None
// when it cannot be made, which a warning tells.
PreviewFile PreviewBeside(Songs::BesideFiles& beside, const std::string& outputPath, const Osu::OsuBeatmap& beatmap)
{
    const std::filesystem::path folder = Platform::FilePath(outputPath).parent_path();
    std::string name;
    std::unique_ptr<OutputFile> file;
    const std::optional<std::string> failure = Songs::FailureOf([&] {
        const std::unique_ptr<Audio::ByteSource> bytes = beside.Open(beatmap.AudioFilename);
        if (!bytes)
            throw TscException("no such file beside the beatmap");
        constexpr std::size_t MostNames = 100;
        for (std::size_t number = 1; name.empty() && number <= MostNames; ++number)
            if (PreviewMayGo(folder / Platform::FilePath(Songs::PreviewName(number))))
                name = Songs::PreviewName(number);
        if (name.empty())
            throw TscException("every preview name is taken");
        file = std::make_unique<OutputFile>(Platform::PathText(folder / name), OutputFile::Content::Binary,
                                            OutputFile::Links::Replace);
        Audio::PreviewRequest request;
        request.StartMs = beatmap.PreviewTime;
        request.Key = "1 single";
        Audio::MakePreview(*bytes, request, [&](std::string_view chunk) { file->Write(chunk); });
    });
    if (!failure)
        return {name, std::move(file)};
    std::cerr << "tapscribe: [Warning] " << Text::PrintedText("no preview of " + beatmap.AudioFilename + ": " + *failure) << '\n';
    return {};
}

// The beatmap of a run, never destroyed: a large one holds millions of objects, and freeing
// them one by one takes longer than the system takes to reclaim the memory of the ending
// process. It stays reachable, so leak checkers do not count it; a further run reads over it.
Osu::OsuBeatmap& KeptBeatmap()
{
    static Osu::OsuBeatmap* const beatmap = new Osu::OsuBeatmap;
    return *beatmap;
}

int RunOneBeatmap(const CommandLine& line, const std::string& inputPath, const BeatmapSizeHook& beforeBeatmap)
{
    // One beatmap's chart takes its format from the output's extension.
    if (line.Jobs || line.Format)
        throw TscException("--format and --jobs are for songs: an .osz archive or a folder");
    std::ifstream input;
    OpenInput(input, inputPath);

    const std::string outputPath = OutputPath(line, inputPath);
    const std::optional<ChartFormat> format = FormatOfOutput(outputPath);
    if (!format)
        throw TscException("Output file type must be .bms");
    // --stars reads the beatmap as a conversion would, and writes no chart.
    std::optional<OutputFile> output;
    if (!line.Stars)
        output.emplace(outputPath);

    TellSize(beforeBeatmap, inputPath);
    Osu::OsuBeatmap& beatmap = KeptBeatmap();
    Osu::ReadBeatmapFile(input, beatmap);
    if (input.bad())
        throw TscException("Could not read file at " + inputPath);
    if (line.Stars) {
        // The options are checked as for a conversion.
        SettingsOf(beatmap, line.Conversion, *format);
        std::string stars;
        Text::AppendFixed(stars, Stars::ManiaStarRating(beatmap), 2);
        std::cout << stars << '\n';
        return 0;
    }
    // The beatmap and its audio beside it are a song of one map, which writes no copies.
    SongFiles files;
    Songs::BesideFiles beside(files, Platform::PathText(Platform::FilePath(inputPath).parent_path()), {beatmap.AudioFilename});
    // A .bms keeps osu!'s times unless asked: its bytes are what its users know.
    double delay = 0.0;
    if (*format == ChartFormat::Bmson || line.SyncAudio)
        delay = SongDelay(beside.LagOf(beatmap.AudioFilename), Osu::DeclaredFormatVersion(input));
    PreviewFile preview = line.Preview ? PreviewBeside(beside, outputPath, beatmap) : PreviewFile{};
    const Chart chart = MakeChart(beatmap, line.Conversion, *format, &std::cout, delay, preview.Name);
    // A player knows a pop'n chart by its .pms name alone: the name must say what the chart is.
    if (!EndsWith(outputPath, std::string(chart.Extension)))
        throw TscException("The chart is a " + std::string(chart.Extension) + " file; give an output ending in " +
                           std::string(chart.Extension));
    // The clip first, as in song mode: a chart never names one that is not there.
    if (preview.File)
        preview.File->Commit();
    output->Commit(chart.Text);
    return 0;
}

int Run(const std::vector<std::string>& arguments, const BeatmapSizeHook& beforeBeatmap)
{
    const CommandLine line = ParseCommandLine(arguments);
    if (line.Help) {
        std::cout << HelpText() << '\n';
        return 0;
    }
    if (line.Version) {
        std::cout << "tapscribe version v0.0.1-alpha\n";
        return 0;
    }
    if (!line.InputFile)
        throw TscException("No input file");
    const std::string& inputPath = *line.InputFile;
    // Each applies to both kinds of input (one .osu gets no preview unless asked, songs get one
    // unless told not to), so together they can only contradict each other.
    if (line.Preview && line.NoPreview)
        throw TscException("--preview and --no-preview ask for opposite things: give one of them");
    if (EndsWith(inputPath, ".osu"))
        return RunOneBeatmap(line, inputPath, beforeBeatmap);
    SongFiles files;
    if (!Songs::IsSongInput(inputPath, files))
        throw TscException("Input file type must be .osu");
    // A song holds many beatmaps, and a rating is one beatmap's.
    if (line.Stars)
        throw TscException("--stars is for one .osu beatmap");
    return RunSongMode(line, inputPath, beforeBeatmap);
}

} // namespace

int RunProgram(const std::vector<std::string>& arguments, const BeatmapSizeHook& beforeBeatmap)
{
    int status = 1;
    if (const auto failure = Songs::FailureOf([&] { status = Run(arguments, beforeBeatmap); })) {
        std::cerr << "tapscribe: [Error] " << Text::PrintedText(*failure) << '\n';
        return 1;
    }
    return status;
}

} // namespace Tapscribe
