#pragma once

// An input stream over text already in memory, read in place: a string stream would first copy
// it, which for a large beatmap costs as much as reading it.

#include <istream>
#include <streambuf>
#include <string_view>

namespace Text {

class ViewStream : public std::istream {
public:
    // The text must outlive the stream; it is only ever read.
    explicit ViewStream(std::string_view text) : std::istream(nullptr), _Buffer(text) { rdbuf(&_Buffer); }

    ViewStream(const ViewStream&) = delete;
    ViewStream& operator=(const ViewStream&) = delete;

private:
    class _ViewBuffer : public std::streambuf {
    public:
        explicit _ViewBuffer(std::string_view text)
        {
            char* const begin = const_cast<char*>(text.data()); // get area only: never written
            setg(begin, begin, begin + text.size());
        }
    };

    _ViewBuffer _Buffer;
};

} // namespace Text
