// The page's way into the song mode. The worker calls tapscribe_convert_songs once per song
// input, and the run tells it what happened in data, through the handlers that the worker sets
// as Module.songEvents: the progress counts, the lines that the command line would print, and
// each file of the song folders as it is written.

#include "platform/SongFiles.h"
#include "converter/Charts.h"
#include "errors/Error.h"
#include "songs/Failure.h"
#include "songs/RunTally.h"
#include "songs/SongRequest.h"
#include "text/PrintedText.h"

#include <emscripten/emscripten.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The stringified bodies below lose their line ends: every statement ends in a semicolon.
EM_JS(void, tapscribe_page_progress,
      (std::size_t songsDone, std::size_t songs, std::size_t mapsDone, std::size_t maps, std::size_t failures), {
          Module['songEvents'].progress({songsDone, songs, mapsDone, maps, failures});
      });

EM_JS(void, tapscribe_page_line, (int error, const char* text, std::size_t size), {
    Module['songEvents'].line(error ? 'error' : 'warning', UTF8ToString(text, size));
});

EM_JS(void, tapscribe_page_summary, (const char* text, std::size_t size), {
    Module['songEvents'].summary(UTF8ToString(text, size));
});

// A view of the program's memory, which the handler copies before it returns.
EM_JS(void, tapscribe_page_file_bytes, (unsigned file, const char* bytes, std::size_t size), {
    Module['songEvents'].fileBytes(file, HEAPU8.subarray(bytes, bytes + size));
});

EM_JS(void, tapscribe_page_file_written, (unsigned file, const char* path, std::size_t size, unsigned crc), {
    Module['songEvents'].fileWritten(file, UTF8ToString(path, size), crc >>> 0);
});

EM_JS(void, tapscribe_page_file_dropped, (unsigned file), { Module['songEvents'].fileDropped(file); });

EM_JS(void, tapscribe_page_file_removed, (const char* path, std::size_t size), {
    Module['songEvents'].fileRemoved(UTF8ToString(path, size));
});

namespace Tapscribe {

namespace {

// Where the songs go, as the page's runs have always named it: warnings that name a song's
// folder show it.
const std::string Output = "/tmp/out";

// What the form leaves out, as the worker passes it (worker.js has the same bits).
constexpr int LeaveOutBga = 1;
constexpr int LeaveOutKeySounds = 2;
constexpr int LeaveOutEventSounds = 4;
constexpr int LeaveOutPreview = 8;

struct PageChoices {
    std::string Input;
    std::string Format;
    std::string KeyMap;
    std::string Channels;
    int LeaveOut = 0;
};

void TellLine(bool error, const std::string& text)
{
    tapscribe_page_line(error ? 1 : 0, text.data(), text.size());
}

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t size = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        crc = static_cast<std::uint32_t>(
            crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(size)));
        bytes.remove_prefix(size);
    }
    return crc;
}

// A file of the song folders, handed to the page in parts as it is written, its zip check sum
// taken on the way. A part becomes a Blob of its own, so small writes are gathered first, while
// a large one (a chart is written whole) goes as it is: the program never holds a copy of it.
// The file's name is made as the command line makes it, an empty file in its place.
class PageFile : public Songs::NewFile {
public:
    PageFile(std::unique_ptr<Songs::NewFile> name, std::string path, unsigned id)
        : _Name(std::move(name)), _Path(std::move(path)), _Id(id)
    {
    }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    ~PageFile() override
    {
        if (!_Committed)
            tapscribe_page_file_dropped(_Id);
    }

    void Write(std::string_view chunk) override
    {
        _Crc = Crc32(_Crc, chunk);
        if (_Pending.size() + chunk.size() > PartSize)
            _Flush();
        if (chunk.size() >= PartSize)
            _Hand(chunk);
        else
            _Pending += chunk;
    }

    void Commit() override
    {
        _Flush();
        _Name->Commit();
        tapscribe_page_file_written(_Id, _Path.data(), _Path.size(), _Crc);
        _Committed = true;
    }

private:
    static constexpr std::size_t PartSize = std::size_t{1} << 20;

    void _Hand(std::string_view bytes) const { tapscribe_page_file_bytes(_Id, bytes.data(), bytes.size()); }

    void _Flush()
    {
        if (_Pending.empty())
            return;
        _Hand(_Pending);
        _Pending.clear();
    }

    const std::unique_ptr<Songs::NewFile> _Name;
    const std::string _Path; // below the output folder
    const unsigned _Id;
    std::string _Pending;
    std::uint32_t _Crc = 0;
    bool _Committed = false;
};

// The song code's files as the command line has them, in the in-memory file system that the
// worker wrote the input into, but for the bytes of the output's files, which go to the page.
// Their names stay, as empty files: whether a file is there, a folder where a file would go,
// a file removed, all are answered as on a disk.
class PageFiles : public SongFiles {
public:
    PageFiles() : SongFiles({}, Output) {}

    std::unique_ptr<Songs::NewFile> Create(const std::string& file, bool text,
                                           std::optional<std::int64_t> modified) override
    {
        std::unique_ptr<Songs::NewFile> name = SongFiles::Create(file, text, modified);
        if (!InOutput(file))
            return name;
        return std::make_unique<PageFile>(std::move(name), file.substr(Output.size() + 1), ++_Files);
    }

    // An output file holds none of its bytes here, and every run starts with none: none is
    // ever found unchanged.
    std::optional<Stamp> StampOf(const std::string& file) override
    {
        return InOutput(file) ? std::nullopt : SongFiles::StampOf(file);
    }
    bool Holds(const std::string& file, std::string_view bytes, bool text) override
    {
        return !InOutput(file) && SongFiles::Holds(file, bytes, text);
    }

    void Remove(const std::string& file) override
    {
        SongFiles::Remove(file);
        if (InOutput(file)) {
            const std::string path = file.substr(Output.size() + 1);
            tapscribe_page_file_removed(path.data(), path.size());
        }
    }

private:
    static bool InOutput(const std::string& path)
    {
        return path.size() > Output.size() + 1 && path.starts_with(Output) && path[Output.size()] == '/';
    }

    unsigned _Files = 0;
};

// The run's course as the command line prints it, line by line, without the progress line.
class PageObserver : public Songs::RunObserver {
public:
    void Progress(const Songs::RunProgress& progress) override
    {
        tapscribe_page_progress(progress.SongsDone, progress.Songs, progress.MapsDone, progress.Maps,
                                progress.Failures);
    }

    void Reported(const Songs::SongTask& task, const Songs::SongReport& report) override
    {
        for (const std::string& line : _Tally.Add(task, report))
            TellLine(false, line);
    }

    int Finish()
    {
        const std::string summary = _Tally.Summary();
        tapscribe_page_summary(summary.data(), summary.size());
        for (const std::string& line : _Tally.FailureLines())
            TellLine(true, line);
        return _Tally.Failed() ? 1 : 0;
    }

private:
    Songs::RunTally _Tally;
};

// The channels typed in, in any mix of blanks and commas: each a whole number, which the
// conversion then checks as it checks the command line's.
std::vector<int> ChannelsOf(std::string_view text)
{
    std::vector<int> channels;
    const auto isGap = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; };
    for (std::size_t at = 0; at < text.size();) {
        if (isGap(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isGap(text[end]))
            ++end;
        const std::string_view token = text.substr(at, end - at);
        int channel = 0;
        const char* first = token.data() + (token.front() == '+' && token.size() > 1 ? 1 : 0);
        const auto [stop, error] = std::from_chars(first, token.data() + token.size(), channel);
        if (error != std::errc() || stop != token.data() + token.size())
            throw Errors::Error("the channel \"" + std::string(token) + "\" is not a whole number");
        channels.push_back(channel);
        at = end;
    }
    if (channels.empty())
        throw Errors::Error("no channels are typed in for the key map");
    return channels;
}

// The song run the page's form asks for: into the output folder, one job, since the worker has
// no threads to give.
Songs::SongRequest RequestOf(const PageChoices& choices)
{
    Songs::SongRequest request;
    request.Input = choices.Input;
    request.Output = Output;
    const std::optional<ChartFormat> format = FormatNamed(choices.Format);
    if (!format)
        throw Errors::Error("Format must be bms or bmson");
    request.Format = *format;
    request.Jobs = 1;
    const std::string_view keyMap = choices.KeyMap;
    request.Conversion.KeyMapDefault = keyMap == "default";
    request.Conversion.KeyMapO2Mania = keyMap == "o2mania";
    if (keyMap == "channels")
        request.Conversion.KeyMap = ChannelsOf(choices.Channels);
    request.Conversion.NoBga = (choices.LeaveOut & LeaveOutBga) != 0;
    request.Conversion.NoKeySounds = (choices.LeaveOut & LeaveOutKeySounds) != 0;
    request.Conversion.NoEventSounds = (choices.LeaveOut & LeaveOutEventSounds) != 0;
    request.Previews = (choices.LeaveOut & LeaveOutPreview) == 0;
    return request;
}

int ConvertInput(const PageChoices& choices)
{
    const Songs::SongRequest request = RequestOf(choices);
    PageFiles files;
    // A name ending in .osu is one beatmap to the command line, which refuses the options of
    // songs for it, and any other that names no songs is refused: so does the page, a folder of
    // either name included.
    if (request.Input.ends_with(".osu"))
        throw Errors::Error("--format and --jobs are for songs: an .osz archive or a folder");
    if (!Songs::IsSongInput(request.Input, files))
        throw Errors::Error("Input file type must be .osu");
    PageObserver observer;
    Songs::ConvertSongs(request, files, observer);
    return observer.Finish();
}

} // namespace

} // namespace Tapscribe

// One song input's run, with the choices of the page's form: the chart format ("bms", "bmson"),
// the key map ("" by key count, "default", "o2mania", or "channels" typed in), and what to
// leave out (LeaveOut* bits). Returns the exit status that the command line would; a failure of
// the whole run is its one error line.
extern "C" EMSCRIPTEN_KEEPALIVE int tapscribe_convert_songs(const char* input, const char* format, const char* keyMap,
                                                            const char* channels, int leaveOut)
{
    using namespace Tapscribe;
    int status = 1;
    if (const auto failure = Songs::FailureOf([&] { status = ConvertInput({input, format, keyMap, channels, leaveOut}); })) {
        TellLine(true, "tapscribe: [Error] " + Text::PrintedText(*failure));
        return 1;
    }
    return status;
}
