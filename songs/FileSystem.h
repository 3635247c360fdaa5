#pragma once

#include "songs/SongArchive.h"

#include <istream>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tapscribe::Songs {

// A file being written: nothing is visible under its name until Commit, and a file that is
// not committed leaves no trace. An existing file is replaced only by a complete one.
class NewFile {
public:
    virtual ~NewFile() = default;
    virtual void Write(std::string_view chunk) = 0;
    // Appends up to size bytes of a file of the same file system from its byte at, as the system
    // copies within itself, never through memory: gives how many, 0 at the file's end. None
    // where it cannot (by default), having appended nothing: the caller writes the bytes itself.
    virtual std::optional<std::uint64_t> Append(const std::string& /*source*/, std::uint64_t /*at*/,
                                                std::uint64_t /*size*/)
    {
        return std::nullopt;
    }
    virtual void Commit() = 0;
};

// The files the song code reads and writes, supplied by whoever runs the songs. Paths are
// UTF-8 texts joined with "/". Failures raise an exception carrying a one-line message.
class FileSystem {
public:
    enum class Kind { File, Folder, Other };
    struct Item {
        std::string Name;
        Kind Type = Kind::Other;
    };
    // What tells a re-run that a copied file may still be its source's: size and modification
    // time, in whole seconds since 1970 (UTC). A copy whose stamp is its source's is still
    // compared by its bytes (a CRC), as a date may say nothing.
    struct Stamp {
        std::uint64_t Size = 0;
        std::int64_t Modified = 0;

        bool operator==(const Stamp&) const = default;
    };

    virtual ~FileSystem() = default;

    // What a folder directly holds, in byte order of the names. A symbolic link is Other,
    // so nothing is ever reached through one.
    virtual std::vector<Item> List(const std::string& folder) = 0;
    virtual void Read(const std::string& file, const ChunkSink& sink) = 0;
    // The whole file at once, for a beatmap: read in one piece where its size is known. None
    // when it holds more than limit bytes, found before reading where its size is known.
    virtual std::optional<std::string> ReadWhole(const std::string& file, std::uint64_t limit) = 0;
    // For an archive's reader, which seeks.
    virtual std::unique_ptr<std::istream> OpenSeekable(const std::string& file) = 0;
    // The folder and any of its parents that are missing.
    virtual void CreateFolders(const std::string& folder) = 0;
    // text: a chart, written with the system's line ends; otherwise the bytes as they are.
    // modified: the time the committed file keeps, as a copy keeps its source's; none: now.
    virtual std::unique_ptr<NewFile> Create(const std::string& file, bool text,
                                            std::optional<std::int64_t> modified) = 0;

    // A regular file's; none for anything else (missing, a folder, a link).
    virtual std::optional<Stamp> StampOf(const std::string& file) = 0;
    // Whether the file holds just what Create would write of bytes: a chart that came out the
    // same is left as it is. Reads no more of the file than bytes would make.
    virtual bool Holds(const std::string& file, std::string_view bytes, bool text) = 0;

    // Whether a file or folder is there (a link counts, whatever it points to).
    virtual bool Exists(const std::string& path) = 0;
    // Removes a file written before; one that is gone already is no failure.
    virtual void Remove(const std::string& file) = 0;

    // What a path the user gave names, through any link on the way: a folder, a regular file or
    // anything else (nothing at all among them).
    virtual Kind KindOf(const std::string& path) = 0;
    // The folder a path lies in, as the path names it ("" for the current one), and the name of
    // what it leads to: the last part of the path made absolute, so that "." is its folder's.
    // By default paths as texts joined with "/".
    virtual std::string ParentOf(const std::string& path);
    virtual std::string NameOf(const std::string& path);
    // Whether the byte parts a path here: "/", and on Windows "\\" too.
    virtual bool IsSeparator(char c) { return c == '/'; }

    // Where a path lies, as one text for any way of naming it (absolute, with the links of the
    // existing part resolved), to tell whether two paths name the same folder or nest. By
    // default the path itself.
    virtual std::string Place(const std::string& path) { return path; }
};

} // namespace Tapscribe::Songs
