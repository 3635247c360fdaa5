#pragma once

#include "songs/FileSystem.h"

namespace Tapscribe {

// The song code's files on this computer's file system: paths through Platform::FilePath,
// every file written as app/OutputFile writes a chart, but never through a link.
class SongFiles : public Songs::FileSystem {
public:
    std::vector<Item> List(const std::string& folder) override;
    void Read(const std::string& file, const Songs::ChunkSink& sink) override;
    std::unique_ptr<std::istream> OpenSeekable(const std::string& file) override;
    void CreateFolders(const std::string& folder) override;
    std::unique_ptr<Songs::NewFile> Create(const std::string& file, bool text) override;
};

} // namespace Tapscribe
