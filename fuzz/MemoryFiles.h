#pragma once

#include "songs/FileSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TapscribeFuzz {

// Folders and files in memory, as the song code sees a disk, with a record of every path that
// it wrote, made or removed. Paths are "/"-joined, without a leading or trailing "/".
class MemoryFiles : public Tapscribe::Songs::FileSystem {
public:
    struct Node {
        Kind Type = Kind::File;
        std::string Bytes;
        std::int64_t Modified = 0;
    };

    // The file, and every folder above it.
    void AddFile(const std::string& path, std::string bytes);
    const std::map<std::string, Node>& Nodes() const { return _Nodes; }
    // Every path created, made as a folder or removed, in order.
    const std::vector<std::string>& Touched() const { return _Touched; }
    // Every file committed, in order, a file written twice twice.
    const std::vector<std::string>& Committed() const { return _Committed; }
    void ForgetCommitted() { _Committed.clear(); }

    std::vector<Item> List(const std::string& folder) override;
    void Read(const std::string& file, const Tapscribe::Songs::ChunkSink& sink) override;
    std::optional<std::string> ReadWhole(const std::string& file, std::uint64_t limit) override;
    std::unique_ptr<std::istream> OpenSeekable(const std::string& file) override;
    void CreateFolders(const std::string& folder) override;
    std::unique_ptr<Tapscribe::Songs::NewFile> Create(const std::string& file, bool text,
                                                      std::optional<std::int64_t> modified) override;
    std::optional<Stamp> StampOf(const std::string& file) override;
    bool Holds(const std::string& file, std::string_view bytes, bool text) override;
    bool Exists(const std::string& path) override;
    Kind KindOf(const std::string& path) override;
    void Remove(const std::string& file) override;

private:
    class NewMemoryFile;

    const std::string& _File(const std::string& path) const;

    std::map<std::string, Node> _Nodes;
    std::vector<std::string> _Touched;
    std::vector<std::string> _Committed;
};

} // namespace TapscribeFuzz
