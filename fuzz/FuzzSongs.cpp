// Bytes as a stranger's archive in a Songs folder, converted whole as song mode does: found,
// settled, planned, written, through an in-memory file system. The first byte picks the
// archive's name (bits 0-2), the charts' format (bits 5-6: bmson, bms, bms then bmson, bmson
// then bms, the second a re-run over the first's output) and whether the songs go to an output
// folder or in place (bit 7); the rest is the archive. Beside it lies a song folder of its own.
// A .bms is made for players, as song mode makes it, so its names are Shift_JIS or fallback
// ASCII names (file-<hash>.<ext>). A finding: anything written, made or removed outside the
// output (in place: outside the Songs folder), any input file changed or gone, or one run
// writing two files under one name (one of them lost).
#include "fuzz/FuzzTarget.h"
#include "fuzz/MemoryFiles.h"
#include "songs/SongFinder.h"
#include "songs/SongFolders.h"
#include "songs/SongRunner.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace Tapscribe::Songs;

namespace {

// Names a stranger may give an archive: ordinary, in another case than the song folder beside
// it, or with dots that would name the folder above.
constexpr std::array<std::string_view, 8> ArchiveNames = {
    "song.osz", "A.osz", "a.OSZ", "...osz", "..osz", ".osz.osz", "A/B.osz", "song .osz",
};

const char* const Beatmap = "osu file format v14\n\n[General]\nAudioFilename: audio.mp3\nMode: 3\n\n"
                            "[Difficulty]\nCircleSize:4\n\n[Events]\n0,0,\"bg.jpg\",0,0\n\n"
                            "[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n64,192,0,1,0,0:0:0:0:\n";

class Quiet : public RunObserver {
public:
    void Progress(const RunProgress&) override {}
    void Reported(const SongTask&, const SongReport&) override {}
};

// Below the folder by its text, with no step that would lead elsewhere ("..", ".", "").
bool Below(const std::string& path, const std::string& folder)
{
    if (!path.starts_with(folder + "/"))
        return false;
    for (std::size_t begin = folder.size() + 1; begin <= path.size();) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string_view step = std::string_view(path).substr(begin, end - begin);
        if (step.empty() || step == "." || step == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

using Tapscribe::ChartFormat;
constexpr std::array<std::array<ChartFormat, 2>, 4> FormatRuns{{
    {ChartFormat::Bmson, ChartFormat::Bmson},
    {ChartFormat::Bms, ChartFormat::Bms},
    {ChartFormat::Bms, ChartFormat::Bmson},
    {ChartFormat::Bmson, ChartFormat::Bms},
}};

// The songs converted to one format, as `tapscribe --format ...` on the Songs folder does.
void ConvertAll(TapscribeFuzz::MemoryFiles& files, const std::string& output, bool inPlace, ChartFormat format)
{
    std::vector<SongTask> tasks = FindSongs(files, {"in/Songs", "Songs", inPlace ? "" : output});
    SettleFolders(tasks, files);
    Tapscribe::ConversionOptions options;
    options.ForPlayers = true;
    Quiet quiet;
    files.ForgetCommitted();
    RunSongs(tasks, {files, format, options}, 1, quiet);
    std::set<std::string> written;
    for (const std::string& path : files.Committed())
        if (!written.insert(path).second)
            TapscribeFuzz::FuzzFinding("two files written under one name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view name = ArchiveNames[data[0] % ArchiveNames.size()];
    const bool inPlace = (data[0] & 0x80) != 0;
    TapscribeFuzz::MemoryFiles files;
    files.AddFile("in/Songs/A/map.osu", Beatmap);
    files.AddFile("in/Songs/A/audio.mp3", "ID3 the song's own");
    files.AddFile("in/Songs/" + std::string(name), std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    files.AddFile("in/other.txt", "beside the Songs folder");
    const std::map<std::string, TapscribeFuzz::MemoryFiles::Node> before = files.Nodes();
    const std::string output = inPlace ? "in/Songs" : "out";
    if (!inPlace)
        files.CreateFolders(output);

    const std::array<ChartFormat, 2>& formats = FormatRuns[(data[0] >> 5) & 3];
    ConvertAll(files, output, inPlace, formats[0]);
    if (formats[1] != formats[0])
        ConvertAll(files, output, inPlace, formats[1]);

    for (const std::string& path : files.Touched())
        if (path != output && !Below(path, output))
            TapscribeFuzz::FuzzFinding("a path written outside the output");
    for (const auto& [path, node] : before) {
        const auto now = files.Nodes().find(path);
        if (now == files.Nodes().end() || now->second.Type != node.Type || now->second.Bytes != node.Bytes)
            TapscribeFuzz::FuzzFinding("an input file changed or went");
    }
    return 0;
}
