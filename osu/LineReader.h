#pragma once

#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

namespace Osu::_Detail {

// The lines of a stream, as a loop of std::getline would give them, read in large blocks
// straight from the stream's buffer: no sentry, copy or string per line. A line ends at a
// line feed, which it does not include; the last line needs none, and a stream that ends with
// a line feed has no empty line after it. At the end the stream's state is what the getline
// loop leaves (end of file and failure); a read error stops the lines and marks the stream
// bad, the line it interrupted unread.
class LineReader {
public:
    explicit LineReader(std::istream& stream, std::size_t blockSize = std::size_t{1} << 16);

    // The next line, valid until the next call; false when there is none.
    bool Next(std::string_view& line);

private:
    bool Refill();

    std::istream& _Stream;
    std::vector<char> _Block;
    std::size_t _Begin = 0; // unread characters lie in [_Begin, _End)
    std::size_t _End = 0;
    bool _Exhausted = false; // nothing more to read from the stream
    bool _Done = false;
};

} // namespace Osu::_Detail
