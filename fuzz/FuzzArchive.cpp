// Bytes as a song's archive: the zip reader lists and reads every member, and the planner
// indexes what it yields and finds files for a chart that names every member. Whatever the
// bytes, the only failure is an Errors::Error (the song's or the zip reader's); each member
// gives at most what it declares.
#include "errors/Error.h"
#include "fuzz/FuzzTarget.h"
#include "osu/DeclaredMode.h"
#include "songs/MapConversion.h"
#include "songs/SongPlan.h"
#include "songs/SongSources.h"
#include "songs/ZipArchive.h"

#include <memory>
#include <sstream>
#include <string>

using namespace Tapscribe::Songs;

namespace {

void ReadEntries(SongSource& source, ChartFiles& chart)
{
    for (std::size_t entry = 0; entry < source.Entries().size(); ++entry) {
        chart.Files.push_back(source.Entries()[entry].Name);
        std::uint64_t size = 0;
        std::string head;
        try {
            source.Read(entry, [&](std::string_view chunk) {
                size += chunk.size();
                if (head.size() < 4096)
                    head += chunk.substr(0, 4096 - head.size());
            });
        } catch (const Errors::Error&) {
            continue;
        }
        if (size != source.Entries()[entry].Size)
            TapscribeFuzz::FuzzFinding("a member gave another number of bytes than it declares");
        Osu::DeclaredMode(head);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto stream = std::make_unique<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<SongSource> source;
    try {
        source = std::make_unique<ArchiveSource>(std::make_unique<ZipArchive>(std::move(stream)));
    } catch (const Errors::Error&) {
        return 0;
    }
    ChartFiles chart{"map.osu", {}, {}};
    ReadEntries(*source, chart);
    const EntryIndex index = IndexEntries(source->Entries());
    const FilePlan plan = PlanFiles(index, {chart}, true);
    for (const PlannedCopy& copy : plan.Copies)
        if (copy.Entry >= source->Entries().size() || copy.Name.empty() || copy.Name.front() == '/')
            TapscribeFuzz::FuzzFinding("a planned copy outside the song");
    return 0;
}
