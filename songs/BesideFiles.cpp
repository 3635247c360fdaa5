#include "songs/BesideFiles.h"

#include "songs/SongNames.h"

#include <optional>

namespace Tapscribe::Songs {

BesideFiles::BesideFiles(FileSystem& files, const std::string& folder, const std::vector<std::string>& names)
    : _Source(files, folder.empty() ? "." : folder, names), _Index(IndexEntries(_Source.Entries())),
      _Audio(_Source, _Index, false)
{
}

std::unique_ptr<Audio::ByteSource> BesideFiles::Open(const std::string& name)
{
    const std::optional<std::string> safe = SafeName(name);
    const auto found = safe ? _Index.ByFoldedName.find(FoldedName(*safe)) : _Index.ByFoldedName.end();
    if (found == _Index.ByFoldedName.end())
        return nullptr;
    return _Source.OpenBytes(found->second);
}

} // namespace Tapscribe::Songs
