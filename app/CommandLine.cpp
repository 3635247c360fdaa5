#include "app/CommandLine.h"

#include "platform/Platform.h"
#include "converter/TscException.h"

#include <boost/program_options.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace po = boost::program_options;

namespace Tapscribe {

namespace {

constexpr unsigned LineLength = 80;
constexpr unsigned MinDescriptionWidth = 40;

// Unix style plus slash-introduced short options ("/v", "/m 11").
constexpr int ParseStyle = po::command_line_style::unix_style | po::command_line_style::allow_slash_for_short;
// unix_style also accepts the unambiguous beginning of a long option: "--no-b" reads as --no-bga.
// A new option with a similar name can therefore make a shorthand stop working.
static_assert(ParseStyle == 1023);

// With slash-introduced short options, "/home/me/song.osu" would be an unknown option and
// "/mnt/x.osu" would read as "-m nt/x.osu". A token that starts with "/" and has a further
// "/" or a "." is a path, so it is handed on as a positional argument before the library's
// own parsers see it; "/v", "/m 11" and "/m11" stay options. Windows paths begin otherwise.
bool IsAbsolutePath(const std::string& token)
{
    // The search starts at index 1 so that the leading slash does not count: "/m11" finds nothing,
    // "/a.osu" finds the "." at index 2.
    return Platform::SlashBeginsPath && token.size() > 1 && token[0] == '/' &&
           token.find_first_of("/.", 1) != std::string::npos;
}

std::vector<po::option> TakeAbsolutePath(std::vector<std::string>& args)
{
    // The library calls this with the tokens still to be parsed; an empty result leaves the front
    // one to its own parsers.
    if (args.empty() || !IsAbsolutePath(args.front()))
        return {};
    // string_key stays empty, which is how the library knows a positional argument. The token must
    // also leave args, or it would be offered again.
    po::option positional;
    positional.value.push_back(args.front());
    positional.original_tokens.push_back(args.front());
    args.erase(args.begin());
    return {positional};
}

// Every option, for parsing; and the groups the help text shows. Made once, on first use, and
// only read afterwards.
struct Descriptions {
    po::options_description All{"options", LineLength, MinDescriptionWidth};
    po::options_description Visible{"Usage: tapscribe <input-file> [<output-file>] [options]", LineLength,
                                    MinDescriptionWidth};

    Descriptions()
    {
        po::options_description generic("generic options", LineLength, MinDescriptionWidth);
        generic.add_options()
            ("help", "show help message")
            ("version,v", "show version information");

        po::options_description configuration("configuration", LineLength, MinDescriptionWidth);
        configuration.add_options()
            ("bpm", po::value<double>(), "required by --no-timing-points, manually provide BPM value")
            ("key-map,m", po::value<std::vector<int>>()->multitoken(), "customize key map by providing a channel ID sequence")
            ("key-map-default", "use default BMS key definations")
            ("key-map-o2mania", "use BMS key definations in O2Mania")
            ("max-grid-size", po::value<int>()->default_value(192), "maximum grid partition size, [1, 255]")
            ("meter", po::value<int>()->default_value(4), "required by --no-timing-points, manually provide meter value")
            ("no-bga", "ignore BGAs")
            ("no-event-sounds", "ignore background sounds")
            ("no-inherited-timing-points", "ignore inherited timing points")
            ("no-key-sounds", "ignore key sounds")
            ("no-timing-points", "ignore timing points")
            ("offset", po::value<double>()->default_value(0.5), "an offset value of all notes, [0, 1)");

        po::options_description songs("songs: an .osz archive or a folder as input", LineLength, MinDescriptionWidth);
        songs.add_options()
            ("format", po::value<std::string>()->default_value("bmson"), "chart format: bmson or bms")
            ("jobs", po::value<int>(), "songs converted at once; by default one per core")
            ("no-preview", "no preview clip of each song's music for the players' song list");

        po::options_description players("players", LineLength, MinDescriptionWidth);
        players.add_options()
            ("for-players", "one .osu into .bms: the chart that songs get, with a layout for every key "
                            "count, the header values players show and Shift_JIS text")
            ("sync-audio", "one .osu into .bms: time the notes to the song as BMS players "
                           "play it (.bmson charts and songs always are)")
            ("preview", "one .osu: also a preview clip of its song beside the chart, which the "
                        "chart names (songs always get one)");

        po::options_description rating("rating", LineLength, MinDescriptionWidth);
        rating.add_options()
            ("stars", "print the star rating and convert nothing");

        po::options_description hidden("hidden options", LineLength, MinDescriptionWidth);
        hidden.add_options()
            ("input-file", po::value<std::string>(), "path to osu! beatmap file")
            ("output-file", po::value<std::string>(), "path to BMS beatmap file");

        All.add(generic).add(configuration).add(songs).add(players).add(rating).add(hidden);
        Visible.add(generic).add(configuration).add(songs).add(players).add(rating);
    }
};

const Descriptions& OptionDescriptions()
{
    static const Descriptions descriptions;
    return descriptions;
}

template <class Value>
std::optional<Value> Given(const po::variables_map& options, const char* name)
{
    // The map also counts an option that only has its default value, so absence shows here just
    // for options declared without one, such as bpm and jobs.
    if (!options.count(name))
        return std::nullopt;
    // Value must be the very type declared in po::value; another one raises boost::bad_any_cast,
    // which is not a po::error.
    return options[name].as<Value>();
}

ConversionOptions ConversionOptionsOf(const po::variables_map& options)
{
    ConversionOptions conversion;
    conversion.KeyMap = Given<std::vector<int>>(options, "key-map").value_or(std::vector<int>{});
    // A switch takes no value, so its presence is all there is to read. A name that was never
    // declared would count as 0 and raise nothing.
    conversion.KeyMapO2Mania = options.count("key-map-o2mania") != 0;
    conversion.KeyMapDefault = options.count("key-map-default") != 0;
    // The options read without Given have defaults, so a value is there in every parsed line. It
    // is passed on as parsed: the ranges in the help text are not checked here.
    conversion.MaxGridSize = options["max-grid-size"].as<int>();
    conversion.NoBga = options.count("no-bga") != 0;
    conversion.NoEventSounds = options.count("no-event-sounds") != 0;
    conversion.NoInheritedTimingPoints = options.count("no-inherited-timing-points") != 0;
    conversion.NoKeySounds = options.count("no-key-sounds") != 0;
    conversion.NoTimingPoints = options.count("no-timing-points") != 0;
    conversion.Bpm = Given<double>(options, "bpm");
    conversion.Meter = options["meter"].as<int>();
    conversion.Offset = options["offset"].as<double>();
    conversion.ForPlayers = options.count("for-players") != 0;
    return conversion;
}

CommandLine CommandLineOf(const po::variables_map& options)
{
    CommandLine line;
    line.Help = options.count("help") != 0;
    line.Version = options.count("version") != 0;
    line.InputFile = Given<std::string>(options, "input-file");
    line.OutputFile = Given<std::string>(options, "output-file");
    line.Conversion = ConversionOptionsOf(options);
    if (!options["format"].defaulted())
        line.Format = options["format"].as<std::string>();
    line.Jobs = Given<int>(options, "jobs");
    line.Stars = options.count("stars") != 0;
    line.SyncAudio = options.count("sync-audio") != 0;
    line.NoPreview = options.count("no-preview") != 0;
    line.Preview = options.count("preview") != 0;
    return line;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // argv borrows the strings of arguments, which outlive the parsing. The parser's argc and argv
    // form skips the first entry, the program's name.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    po::positional_options_description positional;
    // Positions count from the left and -1 takes all the rest: "a.osu b.bms 11 12" gives 11 and 12
    // to key-map without -m.
    positional.add("input-file", 1).add("output-file", 1).add("key-map", -1);

    po::variables_map options;
    // Both calls report through po::error: an unknown option, or a value that does not convert, as
    // in "--jobs x".
    try {
        po::store(po::command_line_parser(static_cast<int>(argv.size()), argv.data())
                      .options(OptionDescriptions().All)
                      .positional(positional)
                      .style(ParseStyle)
                      .extra_style_parser(TakeAbsolutePath)
                      .run(),
                  options);
        po::notify(options);
    } catch (const po::error& error) {
        throw TscException(error.what());
    }
    return CommandLineOf(options);
}

std::string HelpText()
{
    std::ostringstream text;
    text << OptionDescriptions().Visible;
    return text.str();
}

} // namespace Tapscribe
