#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tapscribe {

// An output file, written so that a failed run never damages what was there: the bytes go
// to a temporary file beside the output and are renamed over it only once they are complete.
// A temporary file that was not committed is removed when the object goes away.
class OutputFile {
public:
    // Text: line ends as the system writes them (CR LF on Windows); Binary: bytes as they are.
    enum class Content { Text, Binary };
    // Follow: a link at the path is followed, and a device or pipe written in place, as a
    // chart named on the command line is. Replace: the link itself is replaced and a device is
    // refused, so that a file written inside a folder stays inside it.
    enum class Links { Follow, Replace };

    // Raises TscException "Could not open file at <path>" when the output cannot be written.
    explicit OutputFile(std::string path, Content content = Content::Text, Links links = Links::Follow);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Raise TscException "Could not write file at <path>" when writing or renaming fails.
    void Write(std::string_view chunk);
    // Appends up to size bytes of the file source from its byte at, as the system copies within
    // itself (Platform::CopyWithin): gives how many, 0 at its end; none where it cannot, having
    // appended nothing, and the caller writes them (and meets any failure) itself. The source
    // stays open for the next piece until this goes.
    std::optional<std::uint64_t> AppendFrom(const std::string& source, std::uint64_t at, std::uint64_t size);
    void Commit();
    // The committed file's modification time, as a copy keeps its source's; a time the system
    // refuses leaves the file's own.
    void KeepModified(std::int64_t seconds) { _Modified = seconds; }
    void Commit(std::string_view text)
    {
        Write(text);
        Commit();
    }

private:
    [[noreturn]] void _Fail();
    void _ForgetTemporary();

    std::string _Path;       // as the user gave it, for messages
    std::string _Target;     // the file that receives the text (a symbolic link is followed)
    std::string _Temporary;  // empty when writing in place or once committed
    int _Descriptor = -1;
    std::string _Source; // the file that AppendFrom copies, open as _SourceDescriptor
    int _SourceDescriptor = -1;
    std::optional<std::int64_t> _Modified;
    std::optional<std::size_t> _Ticket; // of the temporary file, which an interrupted run removes
};

} // namespace Tapscribe
