#include "osu/LineReader.h"

#include <cstring>

namespace Osu::_Detail {

LineReader::LineReader(std::istream& stream, std::size_t blockSize)
    : _Stream(stream), _Block(blockSize == 0 ? 1 : blockSize)
{
    // As a getline on a stream that is not good: nothing to read.
    if (!_Stream.good()) {
        _Stream.setstate(std::ios::failbit);
        _Done = true;
    }
}

bool LineReader::Next(std::string_view& line)
{
    while (!_Done) {
        const char* const begin = _Block.data() + _Begin;
        const auto* feed = static_cast<const char*>(std::memchr(begin, '\n', _End - _Begin));
        if (feed) {
            line = std::string_view(begin, static_cast<std::size_t>(feed - begin));
            _Begin += line.size() + 1;
            return true;
        }
        if (_Exhausted) {
            _Done = true;
            _Stream.setstate(std::ios::eofbit | std::ios::failbit);
            if (_Begin == _End)
                return false;
            line = std::string_view(begin, _End - _Begin); // the last line, without a line feed
            _Begin = _End;
            return true;
        }
        if (!Refill())
            _Done = true;
    }
    return false;
}

// Moves the unread part of the block to its front, makes room for more (a line longer than
// the block doubles it), and reads. False on a read error, after marking the stream bad.
bool LineReader::Refill()
{
    const std::size_t unread = _End - _Begin;
    if (_Begin > 0) {
        std::memmove(_Block.data(), _Block.data() + _Begin, unread);
        _Begin = 0;
        _End = unread;
    }
    if (_End == _Block.size())
        _Block.resize(_Block.size() * 2);
    std::streamsize got = 0;
    try {
        got = _Stream.rdbuf()->sgetn(_Block.data() + _End, static_cast<std::streamsize>(_Block.size() - _End));
    } catch (...) {
        _Stream.setstate(std::ios::badbit);
        return false;
    }
    if (got <= 0)
        _Exhausted = true;
    else
        _End += static_cast<std::size_t>(got);
    return true;
}

} // namespace Osu::_Detail
