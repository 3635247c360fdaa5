/*
 * Holds LineReader to the behaviour of a std::getline loop, using that loop as the reference for
 * both the lines and the final stream state. Many small block sizes move the block ends through
 * the same texts. Two further tests cover a source that throws while being read and a stream that
 * is already at its end.
 */
#include "osu/LineReader.h"

#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Osu::_Detail::LineReader;

struct Read {
    std::vector<std::string> Lines;
    // Compared bit for bit, since the lines alone cannot show whether the stream ended with both
    // eofbit and failbit set, as a getline loop leaves it.
    std::ios::iostate State;
};

Read WithGetline(const std::string& text)
{
    std::istringstream stream(text);
    Read read{{}, {}};
    for (std::string line; std::getline(stream, line);)
        read.Lines.push_back(line);
    read.State = stream.rdstate();
    return read;
}

Read WithLineReader(const std::string& text, std::size_t blockSize)
{
    std::istringstream stream(text);
    LineReader lines(stream, blockSize);
    Read read{{}, {}};
    // Each view is copied into a string at once, so the result does not depend on what the view
    // points to after the next call.
    for (std::string_view line; lines.Next(line);)
        read.Lines.emplace_back(line);
    read.State = stream.rdstate();
    return read;
}

// The same lines and the same stream state as a getline loop, whatever the block size: lines
// shorter and longer than a block, and line feeds on either side of a block's end.
TEST(LineReader, GivesTheLinesOfAGetlineLoop)
{
    const std::string texts[] = {
        "",
        "\n",
        "\n\n",
        "one",
        "one\n",
        "one\ntwo",
        "one\ntwo\n",
        "one\r\ntwo\r\n",
        "\nafter an empty line\n\n\nthree empty lines before the end\n\n",
        std::string(100, 'x') + "\n" + std::string(3, 'y') + "\n" + std::string(250, 'z'),
        std::string("nul\0inside\n", 11),
    };
    for (const std::string& text : texts)
        for (const std::size_t blockSize : {1, 2, 3, 7, 64, 65536}) {
            const Read expected = WithGetline(text);
            const Read read = WithLineReader(text, blockSize);
            EXPECT_EQ(read.Lines, expected.Lines) << "block " << blockSize << ", text \"" << text << "\"";
            EXPECT_EQ(read.State, expected.State) << "block " << blockSize << ", text \"" << text << "\"";
        }
}

// A buffer whose source fails after some characters, as a file read fails on a device error.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : _Text(std::move(text)) {}

protected:
    std::streamsize xsgetn(char* to, std::streamsize count) override
    {
        // Thrown only once all the text is handed out, so the characters before the error do
        // arrive.
        if (_Given == _Text.size())
            throw std::ios_base::failure("read error");
        const std::size_t n = std::min(_Text.size() - _Given, static_cast<std::size_t>(count));
        _Text.copy(to, n, _Given);
        _Given += n;
        return static_cast<std::streamsize>(n);
    }

private:
    std::string _Text;
    std::size_t _Given = 0;
};

TEST(LineReader, AReadErrorEndsTheLinesAndMarksTheStreamBad)
{
    // The text has 31 characters. Requests of 8 get 8, 8, 8 and then 7, and the next one throws.
    // The unfinished third line must not come out as a line.
    FailingBuffer buffer("first\nsecond\nthe interrupted li");
    std::istream stream(&buffer);
    LineReader lines(stream, 8);
    std::vector<std::string> read;
    for (std::string_view line; lines.Next(line);)
        read.emplace_back(line);
    EXPECT_EQ(read, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(stream.bad());
}

TEST(LineReader, AStreamThatIsNotGoodGivesNoLine)
{
    std::istringstream stream("a line\n");
    // The characters are still there to read, but getline would refuse such a stream and set
    // failbit, so the reader must as well.
    stream.setstate(std::ios::eofbit);
    LineReader lines(stream);
    std::string_view line;
    EXPECT_FALSE(lines.Next(line));
    EXPECT_TRUE(stream.fail());
}

} // namespace
