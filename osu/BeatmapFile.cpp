#include "osu/BeatmapFile.h"

#include "osu/BeatmapEncoding.h"
#include "osu/FormatVersion.h"
#include "osu/ReadBeatmap.h"
#include "text/ViewStream.h"

#include <iterator>
#include <string>

namespace Osu {

void ReadBeatmapFile(std::istream& file, OsuBeatmap& beatmap)
{
    std::string start(3, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    const ByteOrderMark mark = ByteOrderMarkOf(start);
    file.clear();
    file.seekg(mark == ByteOrderMark::Utf8 ? 3 : 0);
    if (mark == ByteOrderMark::None || mark == ByteOrderMark::Utf8) {
        ReadBeatmap(file, beatmap);
        return;
    }
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    text = ReadableText(std::move(text));
    Text::ViewStream view(text);
    ReadBeatmap(view, beatmap);
}

std::optional<std::uint32_t> DeclaredFormatVersion(std::istream& file)
{
    file.clear();
    file.seekg(0);
    std::string head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    return DeclaredFormatVersion(ReadableText(std::move(head)));
}

} // namespace Osu
