#pragma once

#include <string>
#include <string_view>

namespace Tapscribe {

// The chart file, written so that a failed run never damages what was there: the text goes
// to a temporary file beside the output and is renamed over it only once it is complete.
// A temporary file that was not committed is removed when the object goes away.
class OutputFile {
public:
    // Raises TscException "Could not open file at <path>" when the output cannot be written.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Raises TscException "Could not write file at <path>" when writing or renaming fails.
    void Commit(std::string_view text);

private:
    [[noreturn]] void _Fail();

    std::string _Path;       // as the user gave it, for messages
    std::string _Target;     // the file that receives the text (a symbolic link is followed)
    std::string _Temporary;  // empty when writing in place or once committed
    int _Descriptor = -1;
};

} // namespace Tapscribe
