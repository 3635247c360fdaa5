#include "app/CommandLine.h"
#include "app/OutputFile.h"
#include "app/Platform.h"
#include "app/PrintedText.h"
#include "app/Settings.h"
#include "app/SongMode.h"
#include "bms/BmsBeatmap.h"
#include "converter/ChartFormat.h"
#include "converter/HitObjectsRequired.h"
#include "converter/KeyCount.h"
#include "converter/TscConverter.h"
#include "converter/TscException.h"
#include "osu/OsuBeatmap.h"
#include "osu/OsuBeatmapReader.h"
#include "songs/Failure.h"
#include "stars/ManiaStars.h"
#include "text/NumberText.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef TAPSCRIBE_MIMALLOC
#include <mimalloc.h>
#endif

namespace po = boost::program_options;
using Tapscribe::TscException;

namespace {

bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void OpenInput(std::ifstream& input, const std::string& path)
{
    // Binary: the reader takes CR LF line ends itself, so a Windows build reads a beatmap
    // exactly as a POSIX one does (text mode there would also end the file at a Ctrl-Z byte).
    const std::filesystem::path file = Tapscribe::Platform::FilePath(path);
    std::error_code ignored;
    if (!std::filesystem::is_directory(file, ignored))
        input.open(file, std::ios::binary);
    if (!input.is_open() || input.fail())
        throw TscException("Could not open file at " + path);
}

// The chart as the text of its format.
std::string ChartText(const Tapscribe::TscConverter& converter, const Osu::OsuBeatmap& beatmap,
                      Tapscribe::ChartFormat format)
{
    if (format == Tapscribe::ChartFormat::Bmson)
        return converter.ConvertToBmson(beatmap).ToString();
    return converter.Convert(beatmap).ToString();
}

std::string OutputPath(const po::variables_map& options, const std::string& inputPath)
{
    if (options.count("output-file"))
        return options["output-file"].as<std::string>();
    return inputPath.substr(0, inputPath.size() - 4) + ".bms";
}

// A large beatmap takes hundreds of megabytes, which then cost a page fault per 2 MiB instead
// of one per 4 KiB. A small one would only pay for clearing pages it does not fill; once a
// large one is met, the memory it leaves serves the maps after it.
void UseLargePagesFor([[maybe_unused]] std::uintmax_t beatmapSize)
{
#ifdef TAPSCRIBE_MIMALLOC
    constexpr std::uintmax_t LargeInput = 16 << 20;
    if (beatmapSize >= LargeInput)
        mi_option_enable(mi_option_large_os_pages);
#endif
}

void UseLargePagesFor(const std::string& inputPath)
{
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(Tapscribe::Platform::FilePath(inputPath), unknown);
    if (!unknown)
        UseLargePagesFor(size);
}

// The run's one beatmap, never destroyed: a large one holds millions of objects, and freeing
// them one by one takes longer than the system takes to reclaim the memory of the ending
// process. It stays reachable, so leak checkers do not count it.
Osu::OsuBeatmap& KeptBeatmap()
{
    static Osu::OsuBeatmap* const beatmap = new Osu::OsuBeatmap;
    return *beatmap;
}

int Run(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    Tapscribe::DefineOptions();
    const po::variables_map options = Tapscribe::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (options.count("help")) {
        std::cout << Tapscribe::VisibleOptions << '\n';
        return 0;
    }
    if (options.count("version")) {
        std::cout << "tapscribe version v0.0.1-alpha\n";
        return 0;
    }

    if (!options.count("input-file"))
        throw TscException("No input file");
    const std::string inputPath = options["input-file"].as<std::string>();
    if (!EndsWith(inputPath, ".osu")) {
        if (Tapscribe::IsSongInput(inputPath)) {
            // A song holds many beatmaps, and a rating is one beatmap's.
            if (options.count("stars"))
                throw TscException("--stars is for one .osu beatmap");
            return Tapscribe::RunSongMode(options, inputPath, [](std::uintmax_t size) { UseLargePagesFor(size); });
        }
        throw TscException("Input file type must be .osu");
    }
    // One beatmap's chart takes its format from the output's extension.
    if (options.count("jobs") || !options["format"].defaulted())
        throw TscException("--format and --jobs are for songs: an .osz archive or a folder");
    std::ifstream input;
    OpenInput(input, inputPath);

    const std::string outputPath = OutputPath(options, inputPath);
    const std::optional<Tapscribe::ChartFormat> format = Tapscribe::FormatOfOutput(outputPath);
    if (!format)
        throw TscException("Output file type must be .bms");
    // --stars reads the beatmap as a conversion would, and writes no chart.
    const bool starsOnly = options.count("stars") != 0;
    std::optional<Tapscribe::OutputFile> output;
    if (!starsOnly)
        output.emplace(outputPath);

    UseLargePagesFor(inputPath);
    Osu::OsuBeatmap& beatmap = KeptBeatmap();
    Osu::_Detail::OsuBeatmapReader()(input, beatmap);
    if (input.bad())
        throw TscException("Could not read file at " + inputPath);
    if (*format == Tapscribe::ChartFormat::Bmson && !starsOnly)
        Tapscribe::RequireHitObjects(beatmap);

    const Tapscribe::TscConverterSettings settings =
        Tapscribe::MakeSettings(options, Tapscribe::KeyCount(beatmap.CircleSize), *format);
    if (starsOnly) {
        std::string stars;
        Text::AppendFixed(stars, Stars::ManiaStarRating(beatmap), 2);
        std::cout << stars << '\n';
        return 0;
    }
    const Tapscribe::TscConverter converter(settings);
    std::string text = ChartText(converter, beatmap, *format);
    text += '\n';
    output->Commit(text);
    return 0;
}

int ReportError(const std::string& message)
{
    std::cerr << "tapscribe: [Error] " << Tapscribe::PrintedText(message) << '\n';
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    Tapscribe::Platform::PrepareProcess();
    int status = 1;
    if (const auto failure =
            Tapscribe::Songs::FailureOf([&] { status = Run(Tapscribe::Platform::Arguments(argc, argv)); }))
        return ReportError(*failure);
    return status;
}
