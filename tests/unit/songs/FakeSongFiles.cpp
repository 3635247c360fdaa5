#include "unit/songs/FakeSongFiles.h"

#include "unit/audio/Mp3Maker.h"

#include "songs/SongException.h"

#include <sstream>

using Tapscribe::Songs::SongException;

namespace SongsTest {

namespace {

// Gives an empty string both for "a" and for "/a", which is what ends the loops that climb from a
// path to its ancestors.
std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

class FakeSongFiles::NewFakeFile : public Tapscribe::Songs::NewFile {
public:
    NewFakeFile(FakeSongFiles& files, std::string path, bool text, std::int64_t modified)
        : _Files(files), _Path(std::move(path)), _Text(text), _Modified(modified)
    {
    }
    void Write(std::string_view chunk) override
    {
        _Files._Spend(_Path, chunk.size());
        _Bytes += chunk;
    }
    void Commit() override { _Files._Commit(_Path, std::move(_Bytes), _Text, _Modified); }

private:
    FakeSongFiles& _Files;
    std::string _Path;
    bool _Text;
    std::int64_t _Modified;
    std::string _Bytes;
};

void FakeSongFiles::AddFile(const std::string& path, std::string bytes, std::int64_t modified)
{
    const std::lock_guard lock(_Mutex);
    _Add(path, Kind::File, std::move(bytes));
    // Must follow _Add, which leaves the time of a node alone.
    _Nodes[path].Modified = modified;
}

void FakeSongFiles::AddFolder(const std::string& path)
{
    const std::lock_guard lock(_Mutex);
    _Add(path, Kind::Folder);
}

void FakeSongFiles::AddOther(const std::string& path)
{
    const std::lock_guard lock(_Mutex);
    _Add(path, Kind::Other);
}

// Affects List for a folder, and Read, ReadWhole and OpenSeekable for a file. Bytes, Holds, Exists
// and StampOf still answer, so a test can inspect a file the code could not read.
void FakeSongFiles::FailReading(const std::string& path)
{
    const std::lock_guard lock(_Mutex);
    _FailingReads.insert(path);
}

void FakeSongFiles::FailCreating(const std::string& path)
{
    const std::lock_guard lock(_Mutex);
    _FailingCreates.insert(path);
}

void FakeSongFiles::FillAfter(std::uint64_t bytes)
{
    const std::lock_guard lock(_Mutex);
    _SpaceLeft = bytes;
}

void FakeSongFiles::_Spend(const std::string& file, std::uint64_t bytes)
{
    const std::lock_guard lock(_Mutex);
    if (!_SpaceLeft)
        return;
    if (bytes > *_SpaceLeft)
        throw SongException("disk full writing " + file);
    *_SpaceLeft -= bytes;
}

std::vector<std::string> FakeSongFiles::Committed() const
{
    const std::lock_guard lock(_Mutex);
    return _Committed;
}

std::optional<std::string> FakeSongFiles::Bytes(const std::string& path) const
{
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(path);
    if (found == _Nodes.end() || found->second.Type != Kind::File)
        return std::nullopt;
    return found->second.Bytes;
}

std::optional<std::int64_t> FakeSongFiles::Modified(const std::string& path) const
{
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(path);
    if (found == _Nodes.end() || found->second.Type != Kind::File)
        return std::nullopt;
    return found->second.Modified;
}

bool FakeSongFiles::CreatedAsText(const std::string& path) const
{
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(path);
    return found != _Nodes.end() && found->second.Text;
}

std::vector<FakeSongFiles::Item> FakeSongFiles::List(const std::string& folder)
{
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(folder);
    if (found == _Nodes.end() || found->second.Type != Kind::Folder || _FailingReads.contains(folder))
        throw SongException("cannot read " + folder);
    // Paths below one folder share its prefix, so the map has the names in byte order already.
    std::vector<Item> items;
    // Comparing the parent keeps direct children only: for "songs", "songs/a.osu" passes and gives
    // "a.osu" once the folder and its slash are cut off, while "songs/x/b.osu" has the parent
    // "songs/x" and is left out.
    for (const auto& [path, node] : _Nodes)
        if (Parent(path) == folder)
            items.push_back({path.substr(folder.size() + 1), node.Type});
    return items;
}

void FakeSongFiles::Read(const std::string& file, const Tapscribe::Songs::ChunkSink& sink)
{
    // Works on a copy taken before the first chunk, with the lock already released, so the sink
    // may call back into this object and later changes don't alter what it receives. A file of 40
    // bytes arrives as 16, 16 and 8; an empty one never calls the sink.
    const std::string bytes = _FileBytes(file);
    // In small chunks, as a large file comes: a reader that keeps only one chunk shows.
    constexpr std::size_t ChunkSize = 16;
    for (std::size_t at = 0; at < bytes.size(); at += ChunkSize)
        sink(std::string_view(bytes).substr(at, ChunkSize));
}

bool FakeSongFiles::Exists(const std::string& path)
{
    const std::lock_guard lock(_Mutex);
    return _Nodes.contains(path);
}

Tapscribe::Songs::FileSystem::Kind FakeSongFiles::KindOf(const std::string& path)
{
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(path);
    return found == _Nodes.end() ? Kind::Other : found->second.Type;
}

// Records the path even if nothing was there. Erasing a folder would leave the entries below it in
// the map.
void FakeSongFiles::Remove(const std::string& file)
{
    const std::lock_guard lock(_Mutex);
    _Nodes.erase(file);
    _Removed.push_back(file);
}

std::optional<std::string> FakeSongFiles::ReadWhole(const std::string& file, std::uint64_t limit)
{
    std::string bytes = _FileBytes(file);
    // A file of exactly the limit is still returned. Too large gives nullopt, whereas a missing or
    // failing file throws from _FileBytes.
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

std::unique_ptr<std::istream> FakeSongFiles::OpenSeekable(const std::string& file)
{
    return std::make_unique<std::istringstream>(_FileBytes(file));
}

void FakeSongFiles::CreateFolders(const std::string& folder)
{
    const std::lock_guard lock(_Mutex);
    // Checks the folder and all its ancestors before adding anything, so a failure at one level
    // leaves the tree unchanged.
    for (std::string path = folder; !path.empty(); path = Parent(path)) {
        const auto found = _Nodes.find(path);
        if (_FailingCreates.contains(path) || (found != _Nodes.end() && found->second.Type != Kind::Folder))
            throw SongException("cannot create " + path);
    }
    _Add(folder, Kind::Folder);
}

std::unique_ptr<Tapscribe::Songs::NewFile> FakeSongFiles::Create(const std::string& file, bool text,
                                                                  std::optional<std::int64_t> modified)
{
    const std::lock_guard lock(_Mutex);
    // As a disk does: the folder must be there already.
    const auto parent = _Nodes.find(Parent(file));
    // An existing file may be replaced, but a folder or other entry of that name makes the call
    // throw.
    const auto existing = _Nodes.find(file);
    if (_FailingCreates.contains(file) || parent == _Nodes.end() || parent->second.Type != Kind::Folder ||
        (existing != _Nodes.end() && existing->second.Type != Kind::File))
        throw SongException("cannot create " + file);
    // A file written now gets a time no source file has.
    return std::make_unique<NewFakeFile>(*this, file, text, modified.value_or(FakeNow));
}

std::optional<Tapscribe::Songs::FileSystem::Stamp> FakeSongFiles::StampOf(const std::string& file)
{
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(file);
    if (found == _Nodes.end() || found->second.Type != Kind::File)
        return std::nullopt;
    return Stamp{found->second.Bytes.size(), found->second.Modified};
}

// Line ends as POSIX writes them: the bytes as they are.
bool FakeSongFiles::Holds(const std::string& file, std::string_view bytes, bool)
{
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(file);
    return found != _Nodes.end() && found->second.Type == Kind::File && found->second.Bytes == bytes;
}

// The caller must hold the mutex. Only type and bytes are set here: a node that already existed
// keeps its Text and Modified, so callers that care about these assign them afterwards.
void FakeSongFiles::_Add(const std::string& path, Kind type, std::string bytes)
{
    // Makes every ancestor a folder, so tests can add a deep file without adding its folders
    // first.
    for (std::string folder = Parent(path); !folder.empty(); folder = Parent(folder))
        _Nodes[folder].Type = Kind::Folder;
    Node& node = _Nodes[path];
    node.Type = type;
    node.Bytes = std::move(bytes);
}

std::string FakeSongFiles::_FileBytes(const std::string& file)
{
    // Runs before the lock is taken, so the hook can itself change the tree, and the read below
    // then sees that change.
    if (BeforeRead)
        BeforeRead(file);
    const std::lock_guard lock(_Mutex);
    const auto found = _Nodes.find(file);
    if (found == _Nodes.end() || found->second.Type != Kind::File || _FailingReads.contains(file))
        throw SongException("cannot read " + file);
    return found->second.Bytes;
}

void FakeSongFiles::_Commit(const std::string& file, std::string bytes, bool text, std::int64_t modified)
{
    const std::lock_guard lock(_Mutex);
    _Add(file, Kind::File, std::move(bytes));
    _Nodes[file].Text = text;
    _Nodes[file].Modified = modified;
    // Appended on each commit, so the list shows the order of writing, and a file written twice is
    // in it twice.
    _Committed.push_back(file);
}

Tapscribe::Songs::SongEnvironment EnvironmentOver(FakeSongFiles& files, Tapscribe::ChartFormat format)
{
    return {files, format, Tapscribe::ConversionOptions{}};
}

// The columns depend on keys. A mania column is x * keys / 512 rounded down, so with 7 keys the
// notes at 36, 256 and 475 fall in columns 0, 3 and 6, and with 4 keys in 0, 2 and 3. The version
// name stays 7K whatever keys is.
std::string Beatmap(int mode, int keys, const std::string& title)
{
    return "osu file format v14\n"
           "\n"
           "[General]\n"
           "AudioFilename: audio.mp3\n"
           "Mode: " + std::to_string(mode) + "\n"
           "\n"
           "[Metadata]\n"
           "Title:" + title + "\n"
           "TitleUnicode:" + title + "\n"
           "Artist:Artist\n"
           "Creator:me\n"
           "Version:7K\n"
           "\n"
           "[Difficulty]\n"
           "CircleSize:" + std::to_string(keys) + "\n"
           "\n"
           "[Events]\n"
           "0,0,\"bg.jpg\",0,0\n"
           "\n"
           "[TimingPoints]\n"
           "0,500,4,2,1,60,1,0\n"
           "\n"
           "[HitObjects]\n"
           "36,192,0,1,0,0:0:0:0:sb\\hit.wav\n"
           "256,192,500,128,0,1000:0:0:0:0:\n"
           "475,192,750,1,0,0:0:0:0:\n";
}

// Two names differ on purpose from those in Beatmap: the text asks for audio.mp3 and sb\hit.wav,
// the media are Audio.MP3 and SB/hit.wav. Finding them takes a lookup that ignores case and
// accepts a backslash as separator; bg.jpg matches exactly.
const std::map<std::string, std::string>& SongMedia()
{
    // Built on the first call and shared after that, so the MP3 is made once per test run.
    static const std::map<std::string, std::string> media = {
        {"Audio.MP3", AudioTest::MakeMp3()},
        {"SB/hit.wav", "RIFF hit"},
        {"bg.jpg", "JFIF picture"},
    };
    return media;
}

std::string SilentFrame56()
{
    return std::string("\xFF\xFB\x40\x40", 4) + std::string(178, '\0');
}

std::string CopiedMp3(const std::string& mp3, std::size_t start, std::size_t replaced)
{
    return mp3.substr(0, start) + SilentFrame56() + mp3.substr(start + replaced);
}

std::string CopiedAudio()
{
    return CopiedMp3(SongMedia().at("Audio.MP3"), 0, 0);
}

} // namespace SongsTest
