#include "songs/SongPlan.h"

#include "songs/SongNames.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

namespace Tapscribe::Songs {

EntryIndex IndexEntries(const std::vector<SongEntry>& entries)
{
    EntryIndex index;
    index.SafeNames.resize(entries.size());
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        const std::string& name = entries[entry].Name;
        if (IsFolderName(name))
            continue;
        const auto safe = SafeName(name);
        if (!safe) {
            index.Warnings.push_back({{}, "refused member " + name + ": not a safe file name"});
            continue;
        }
        // An existing key is left as it is, so the first entry wins: "Hit.wav" and then "hit.WAV"
        // both fold to "hit.wav", and place->second still names the first.
        const auto [place, added] = index.ByFoldedName.emplace(FoldedName(*safe), entry);
        if (!added) {
            const std::string& first = entries[place->second].Name;
            if (first == name)
                index.Warnings.push_back({{}, "member " + name + " appears more than once; the first is used"});
            else
                index.Warnings.push_back(
                    {{}, "members " + first + " and " + name + " differ only in case; " + first + " is used"});
            continue;
        }
        index.SafeNames[entry] = *safe;
        if (IsMapName(*safe))
            index.Maps.push_back(entry);
    }
    // Ordered by safe name, so the order in which an archive or folder lists its beatmaps does not
    // matter. No two safe names here are equal, since duplicates were dropped above.
    std::sort(index.Maps.begin(), index.Maps.end(),
        [&](std::size_t left, std::size_t right) { return index.SafeNames[left] < index.SafeNames[right]; });
    return index;
}

namespace {

// One warning for what several maps say of one file: a song of ten difficulties that all miss
// a picture gives one line, with how many maps use it.
std::vector<SongWarning> OnePerFile(const std::vector<SongWarning>& warnings)
{
    std::vector<std::pair<SongWarning, std::size_t>> merged;
    std::unordered_map<std::string, std::size_t> placeOf;
    for (const SongWarning& warning : warnings) {
        // The size before the push is the position the new warning takes, which keeps the warnings
        // in order of first appearance.
        const auto [place, added] = placeOf.emplace(warning.Text, merged.size());
        if (added)
            merged.push_back({warning, 1});
        else
            ++merged[place->second].second;
    }
    std::vector<SongWarning> result;
    for (auto& [warning, maps] : merged) {
        // A shared warning belongs to no single map, so Map is emptied: "missing file bg.png" from
        // three maps becomes "missing file bg.png, used by 3 maps".
        if (maps > 1)
            warning = {{}, warning.Text + ", used by " + std::to_string(maps) + " maps"};
        result.push_back(std::move(warning));
    }
    return result;
}

} // namespace

FilePlan PlanFiles(const EntryIndex& index, const std::vector<ChartFiles>& charts, bool copy)
{
    FilePlan plan;
    // Kept across charts, so a file that several of them use is copied once; names compare
    // exactly, case included.
    std::set<std::string> planned;
    for (const ChartFiles& chart : charts) {
        std::set<std::string> seen; // a chart may name a file twice (its back and eyecatch image)
        for (const std::string& file : chart.Files) {
            if (file.empty() || !seen.insert(file).second)
                continue;
            const auto renamed = chart.Sources.find(file);
            // The song is searched under its own name for the file, while the copy below is
            // written under the chart's name.
            const std::string& source = renamed != chart.Sources.end() ? renamed->second : file;
            const auto safe = SafeName(source);
            if (!safe) {
                plan.Warnings.push_back({chart.Map, "refused file name " + source + ": not a safe file name"});
                continue;
            }
            const auto found = index.ByFoldedName.find(FoldedName(*safe));
            if (found == index.ByFoldedName.end()) {
                plan.Warnings.push_back({chart.Map, "missing file " + source});
                continue;
            }
            const std::string& actual = index.SafeNames[found->second];
            if (renamed != chart.Sources.end()) {
                if (planned.insert(file).second)
                    plan.Copies.push_back({found->second, file});
            } else if (copy) {
                if (planned.insert(*safe).second)
                    plan.Copies.push_back({found->second, *safe});
            } else if (actual != *safe) {
                // The folded lookup found the file, but a system that heeds case would not find it
                // under the chart's spelling.
                plan.Warnings.push_back({chart.Map, "file " + source + " exists only as " + actual});
            }
        }
    }
    plan.Warnings = OnePerFile(plan.Warnings);
    return plan;
}

std::set<std::string> NamesPlayed(const EntryIndex& index, const std::vector<ChartFiles>& charts)
{
    std::set<std::string> names;
    for (const ChartFiles& chart : charts)
        for (const std::string& file : chart.Files) {
            const auto renamed = chart.Sources.find(file);
            const auto safe = SafeName(renamed != chart.Sources.end() ? renamed->second : file);
            const auto found = safe ? index.ByFoldedName.find(FoldedName(*safe)) : index.ByFoldedName.end();
            if (found == index.ByFoldedName.end())
                continue; // a missing file takes no name
            names.insert(FoldedName(index.SafeNames[found->second]));
            if (const auto beside = SafeName(file))
                names.insert(FoldedName(*beside));
        }
    return names;
}

std::string ChartName(const std::string& mapName, const std::string& extension)
{
    // Cuts four characters unchecked, so the name must be one IsMapName accepts: "a.osu" with
    // ".bmson" gives "a.bmson".
    return mapName.substr(0, mapName.size() - 4) + extension;
}

} // namespace Tapscribe::Songs
