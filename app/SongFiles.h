#pragma once

#include "songs/FileSystem.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace Tapscribe {

// The song code's files on this computer's file system: paths through Platform::FilePath,
// every file written as app/OutputFile writes a chart, but never through a link.
class SongFiles : public Songs::FileSystem {
public:
    // beforeWhole hears the size of each file about to be read whole, before its memory is
    // taken, so that the program can prepare for a large beatmap.
    using SizeHook = std::function<void(std::uintmax_t size)>;
    explicit SongFiles(SizeHook beforeWhole = {}) : _BeforeWhole(std::move(beforeWhole)) {}

    std::vector<Item> List(const std::string& folder) override;
    void Read(const std::string& file, const Songs::ChunkSink& sink) override;
    std::string ReadWhole(const std::string& file) override;
    std::unique_ptr<std::istream> OpenSeekable(const std::string& file) override;
    void CreateFolders(const std::string& folder) override;
    std::unique_ptr<Songs::NewFile> Create(const std::string& file, bool text) override;
    std::string Place(const std::string& path) override;

private:
    SizeHook _BeforeWhole;
};

} // namespace Tapscribe
