#include "fuzz/MemoryFiles.h"

#include "songs/SongException.h"

#include <sstream>

using Tapscribe::Songs::SongException;

namespace TapscribeFuzz {

namespace {

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

class MemoryFiles::NewMemoryFile : public Tapscribe::Songs::NewFile {
public:
    NewMemoryFile(MemoryFiles& files, std::string path, std::optional<std::int64_t> modified)
        : _Files(files), _Path(std::move(path)), _Modified(modified)
    {
    }
    void Write(std::string_view chunk) override { _Bytes += chunk; }
    void Commit() override
    {
        Node& node = _Files._Nodes[_Path];
        if (node.Type != Kind::File)
            throw SongException("a folder is in the way of " + _Path);
        node.Bytes = std::move(_Bytes);
        node.Modified = _Modified.value_or(0);
        _Files._Committed.push_back(_Path);
    }

private:
    MemoryFiles& _Files;
    const std::string _Path;
    const std::optional<std::int64_t> _Modified;
    std::string _Bytes;
};

void MemoryFiles::AddFile(const std::string& path, std::string bytes)
{
    // Parent gives an empty string once no slash is left, which ends the loop:
    // "in/Songs/A/map.osu" makes "in/Songs/A", "in/Songs" and "in".
    for (std::string folder = Parent(path); !folder.empty(); folder = Parent(folder))
        _Nodes[folder].Type = Kind::Folder;
    _Nodes[path] = {Kind::File, std::move(bytes)};
}

std::vector<MemoryFiles::Item> MemoryFiles::List(const std::string& folder)
{
    const auto found = _Nodes.find(folder);
    if (found == _Nodes.end() || found->second.Type != Kind::Folder)
        throw SongException("cannot read " + folder);
    std::vector<Item> items;
    const std::string prefix = folder + "/";
    // The sorted order keeps the keys with this prefix together, so the first other key ends the
    // loop. A further slash means a deeper item: listing "in" gives "Songs" but not "Songs/A".
    for (auto node = _Nodes.lower_bound(prefix); node != _Nodes.end() && node->first.starts_with(prefix); ++node)
        if (node->first.find('/', prefix.size()) == std::string::npos)
            items.push_back({node->first.substr(prefix.size()), node->second.Type});
    return items;
}

const std::string& MemoryFiles::_File(const std::string& path) const
{
    const auto found = _Nodes.find(path);
    if (found == _Nodes.end() || found->second.Type != Kind::File)
        throw SongException("cannot read " + path);
    return found->second.Bytes;
}

void MemoryFiles::Read(const std::string& file, const Tapscribe::Songs::ChunkSink& sink)
{
    sink(_File(file));
}

std::optional<std::string> MemoryFiles::ReadWhole(const std::string& file, std::uint64_t limit)
{
    const std::string& bytes = _File(file);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

std::unique_ptr<std::istream> MemoryFiles::OpenSeekable(const std::string& file)
{
    // The stream holds its own copy of the bytes, so later changes to the node don't reach it.
    return std::make_unique<std::istringstream>(_File(file));
}

void MemoryFiles::CreateFolders(const std::string& folder)
{
    // Recorded before the checks, so an attempt that throws counts as touched too, as does a
    // folder that already exists.
    _Touched.push_back(folder);
    for (std::string step = folder; !step.empty(); step = Parent(step)) {
        const auto found = _Nodes.find(step);
        if (found == _Nodes.end())
            _Nodes[step].Type = Kind::Folder;
        else if (found->second.Type != Kind::Folder)
            throw SongException("a file is in the way of " + folder);
    }
}

std::unique_ptr<Tapscribe::Songs::NewFile> MemoryFiles::Create(const std::string& file, bool,
                                                                std::optional<std::int64_t> modified)
{
    _Touched.push_back(file);
    const auto parent = _Nodes.find(Parent(file));
    if (parent == _Nodes.end() || parent->second.Type != Kind::Folder)
        throw SongException("no folder for " + file);
    return std::make_unique<NewMemoryFile>(*this, file, modified);
}

std::optional<MemoryFiles::Stamp> MemoryFiles::StampOf(const std::string& file)
{
    const auto found = _Nodes.find(file);
    if (found == _Nodes.end() || found->second.Type != Kind::File)
        return std::nullopt;
    return Stamp{found->second.Bytes.size(), found->second.Modified};
}

bool MemoryFiles::Holds(const std::string& file, std::string_view bytes, bool)
{
    const auto found = _Nodes.find(file);
    return found != _Nodes.end() && found->second.Type == Kind::File && found->second.Bytes == bytes;
}

bool MemoryFiles::Exists(const std::string& path)
{
    return _Nodes.contains(path);
}

Tapscribe::Songs::FileSystem::Kind MemoryFiles::KindOf(const std::string& path)
{
    const auto found = _Nodes.find(path);
    return found == _Nodes.end() ? Kind::Other : found->second.Type;
}

void MemoryFiles::Remove(const std::string& file)
{
    _Touched.push_back(file);
    _Nodes.erase(file);
}

} // namespace TapscribeFuzz
