#pragma once

#include "songs/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Tapscribe {

// The song code's files on this computer's file system: paths through Platform::FilePath,
// every file written as platform/OutputFile writes a chart, but never through a link.
class SongFiles : public Songs::FileSystem {
public:
    // beforeWhole hears the size of each file about to be read whole, before its memory is
    // taken, so that the program can prepare for a large beatmap.
    using SizeHook = std::function<void(std::uintmax_t size)>;
    // writeRoot: the folder the user named for the songs' output (in place, the input's); every
    // folder below it on the way to a written file must be a real folder, never a link, so that
    // nothing is written outside it. Empty: the current folder.
    explicit SongFiles(SizeHook beforeWhole = {}, std::optional<std::string> writeRoot = std::nullopt)
        : _BeforeWhole(std::move(beforeWhole)), _WriteRoot(std::move(writeRoot))
    {
    }

    std::vector<Item> List(const std::string& folder) override;
    void Read(const std::string& file, const Songs::ChunkSink& sink) override;
    std::optional<std::string> ReadWhole(const std::string& file, std::uint64_t limit) override;
    std::unique_ptr<std::istream> OpenSeekable(const std::string& file) override;
    void CreateFolders(const std::string& folder) override;
    std::unique_ptr<Songs::NewFile> Create(const std::string& file, bool text,
                                           std::optional<std::int64_t> modified) override;
    std::optional<Stamp> StampOf(const std::string& file) override;
    bool Holds(const std::string& file, std::string_view bytes, bool text) override;
    std::string Place(const std::string& path) override;
    bool Exists(const std::string& path) override;
    Kind KindOf(const std::string& path) override;
    std::string ParentOf(const std::string& path) override;
    std::string NameOf(const std::string& path) override;
    bool IsSeparator(char c) override;
    void Remove(const std::string& file) override;

private:
    std::optional<std::string> _BelowRoot(const std::string& folder) const;
    std::filesystem::path _PlaceOf(const std::filesystem::path& path);

    SizeHook _BeforeWhole;
    std::optional<std::string> _WriteRoot;
    std::mutex _PlacesMutex;
    std::map<std::filesystem::path, std::filesystem::path> _Places; // of folders, by their absolute paths
};

} // namespace Tapscribe
