#include "songs/SongPreviews.h"

#include "songs/Failure.h"
#include "songs/SongNames.h"

#include "audio/PreviewClip.h"

#include <cstdio>


namespace Tapscribe::Songs {

SongPreviews::SongPreviews(SongSource& source, const EntryIndex& index, bool enabled)
    : _Source(source), _Index(index), _Enabled(enabled)
{
}

std::string SongPreviews::NameFor(const std::string& audioFilename, std::int32_t previewTime)
{
    if (!_Enabled)
        return {};
    const std::optional<std::string> safe = SafeName(audioFilename);
    if (!safe)
        return {};
    const auto found = _Index.ByFoldedName.find(FoldedName(*safe));
    if (found == _Index.ByFoldedName.end())
        return {};
    const auto [place, added] = _ByEntry.try_emplace(found->second, _Planned.size());
    if (added) {
        std::string name;
        do
            name = PreviewName(++_Tried);
        while (!_Free(name));
        _Planned.push_back({found->second, std::move(name), previewTime});
    }
    return _Planned[place->second].Name;
}

// A name no file of the song has, or that of a preview made here.
bool SongPreviews::_Free(const std::string& name)
{
    const auto found = _Index.ByFoldedName.find(FoldedName(name));
    if (found == _Index.ByFoldedName.end())
        return true;
    return PreviewKeyIn([&] { return _Source.OpenBytes(found->second); }).has_value();
}

std::optional<std::string> PreviewKeyIn(const std::function<std::unique_ptr<Audio::ByteSource>()>& open)
{
    std::optional<std::string> key;
    FailureOf([&] { key = Audio::PreviewKeyOf(*open()); });
    return key;
}

std::optional<std::string> PreviewKeyOf(SongSource& source, const EntryIndex& index, const PlannedPreview& planned)
{
    const std::optional<std::uint32_t> crc = source.CrcOf(planned.Entry);
    if (!crc)
        return std::nullopt;
    return PreviewKey(index.SafeNames[planned.Entry], *crc, source.Entries()[planned.Entry].Size, planned.PreviewTime);
}

std::string PreviewName(std::size_t number)
{
    return number == 1 ? "preview.ogg" : "preview" + std::to_string(number) + ".ogg";
}

std::string PreviewKey(const std::string& audioName, std::uint32_t crc, std::uint64_t size, std::int32_t previewTime)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(crc));
    // The first figure names how clips are made: a new way makes every preview again. The
    // name comes last, as it may hold blanks.
    return "2 " + std::string(digits) + " " + std::to_string(size) + " " + std::to_string(previewTime) + " " + audioName;
}

} // namespace Tapscribe::Songs
