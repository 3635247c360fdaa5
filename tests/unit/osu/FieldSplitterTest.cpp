#include "osu/FieldSplitter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Osu::_Detail::SplitFields;
using Osu::_Detail::SplitFieldsPlainly;
using Osu::_Detail::StripQuotes;

struct SplitCase {
    std::string_view Text;
    char Delimiter;
    std::vector<std::string_view> Pieces;
};

const SplitCase SplitCases[] = {
    {"", ',', {""}},
    {"a", ',', {"a"}},
    {"a,b,c", ',', {"a", "b", "c"}},
    {"a,", ',', {"a", ""}},
    {",a", ',', {"", "a"}},
    {"a,,b", ',', {"a", "", "b"}},
    {",", ',', {"", ""}},
    {"0,0,\"bg, night.jpg\",0,0", ',', {"0", "0", "\"bg, night.jpg\"", "0", "0"}},
    {"0,0,\"bg.jpg,0,0", ',', {"0", "0", "\"bg.jpg,0,0"}}, // never closed: the rest is inside
    {"a\"b,c\"d,e", ',', {"a\"b,c\"d", "e"}},                 // a quote anywhere flips the flag
    {"\"\",x", ',', {"\"\"", "x"}},
    {"a  b", ' ', {"a", "", "b"}},
    {"a \"b c\"", ' ', {"a", "\"b c\""}},
    {"B|150:100|200:100", '|', {"B", "150:100", "200:100"}},
    {"1500:0:0:0:70:kick.wav", ':', {"1500", "0", "0", "0", "70", "kick.wav"}},
    {"1500:0:0:0:0:", ':', {"1500", "0", "0", "0", "0", ""}},
    {"a,b", ':', {"a,b"}},
    // Lines longer than the 16 characters the splitter looks at together: delimiters on both
    // sides of the 16th, a quote first met beyond it, a delimiter as the last character.
    {"64,192,1000,128,0,1500:0:0:0:70:kick.wav", ',', {"64", "192", "1000", "128", "0", "1500:0:0:0:70:kick.wav"}},
    {"aaaaaaaaaaaaaaa,b,ccccccccccccccc,", ',', {"aaaaaaaaaaaaaaa", "b", "ccccccccccccccc", ""}},
    {"0123456789abcdef,0123456789abcdef", ',', {"0123456789abcdef", "0123456789abcdef"}},
    {"Sample,2500,0,\"sound, effect.wav\",70", ',', {"Sample", "2500", "0", "\"sound, effect.wav\"", "70"}},
    {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"x,y\"", ',',
        {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "\"x,y\""}},
};

TEST(FieldSplitter, SplitsOutsideQuotes)
{
    std::vector<std::string_view> pieces{"left over"};
    for (const SplitCase& row : SplitCases) {
        const bool quotes = SplitFields(row.Text, row.Delimiter, pieces);
        EXPECT_EQ(pieces, row.Pieces) << "\"" << row.Text << "\" at '" << row.Delimiter << "'";
        EXPECT_EQ(quotes, row.Text.find('"') != std::string_view::npos) << "\"" << row.Text << "\"";
    }
}

// Where each piece stands in the text, and whether the text holds a quote: equal pieces at other
// places would still be a different cut.
struct Cut {
    std::vector<std::pair<std::size_t, std::size_t>> Pieces; // offset and length
    bool Quotes;

    bool operator==(const Cut&) const = default;
};

template <typename Split>
Cut CutWith(Split split, std::string_view text, char delimiter)
{
    std::vector<std::string_view> pieces{"left over", "from a line before"};
    Cut cut{{}, split(text, delimiter, pieces)};
    for (std::string_view piece : pieces)
        cut.Pieces.emplace_back(static_cast<std::size_t>(piece.data() - text.data()), piece.size());
    return cut;
}

void ExpectTheCutOfThePlainLoop(std::string_view text, char delimiter)
{
    EXPECT_EQ(CutWith(SplitFields, text, delimiter), CutWith(SplitFieldsPlainly, text, delimiter))
        << "\"" << text << "\" (" << text.size() << " characters) at '" << delimiter << "'";
}

constexpr char Delimiters[] = {',', ':', '|', ' '};

// Lines up to three blocks of sixteen and a tail long: a delimiter at every place, two at every
// pair of places, and a quote at every place among delimiters everywhere else, which the fast
// path meets after it has cut part of the line.
TEST(FieldSplitter, CutsBoundaryLinesAsThePlainLoopDoes)
{
    for (const char delimiter : Delimiters)
        for (std::size_t size = 0; size <= 49; ++size) {
            const std::string plain(size, 'x');
            ExpectTheCutOfThePlainLoop(plain, delimiter);
            ExpectTheCutOfThePlainLoop(std::string(size, delimiter), delimiter);
            for (std::size_t i = 0; i < size; ++i) {
                std::string one = plain;
                one[i] = delimiter;
                ExpectTheCutOfThePlainLoop(one, delimiter);
                for (std::size_t j = i + 1; j < size; ++j) {
                    std::string two = one;
                    two[j] = delimiter;
                    ExpectTheCutOfThePlainLoop(two, delimiter);
                }
                std::string quoted(size, delimiter);
                quoted[i] = '"';
                ExpectTheCutOfThePlainLoop(quoted, delimiter);
            }
        }
}

// Random lines of every delimiter, quotes and bytes beyond ASCII: half the lines without a quote
// (the fast path cuts them alone), half with a few.
TEST(FieldSplitter, CutsRandomLinesAsThePlainLoopDoes)
{
    constexpr std::string_view Others("x0\t\0\x80\xff", 6);
    std::mt19937 random(13);
    std::uniform_int_distribution<std::size_t> sizes(0, 80);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int line = 0; line < 20000; ++line) {
        const bool quotes = line % 2 == 1;
        std::string text(sizes(random), 'x');
        for (char& c : text) {
            const int roll = percent(random);
            if (roll < 30)
                c = Delimiters[static_cast<std::size_t>(roll) % std::size(Delimiters)];
            else if (quotes && roll < 35)
                c = '"';
            else if (roll < 45)
                c = Others[static_cast<std::size_t>(roll) % Others.size()];
        }
        for (const char delimiter : Delimiters)
            ExpectTheCutOfThePlainLoop(text, delimiter);
    }
}

TEST(FieldSplitter, StripsOneCharacterFromEachEndAfterAnOpeningQuote)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\"bg.jpg\"", "bg.jpg"},
        {"\"ab", "a"},   // the last character goes whatever it is
        {"\"\"", ""},
        {"\"", "\""},    // too short
        {"", ""},
        {"bg.jpg", "bg.jpg"},
        {"bg.jpg\"", "bg.jpg\""},
        {"\"a,b\"", "a,b"},
    };
    for (const auto& [text, stripped] : cases)
        EXPECT_EQ(StripQuotes(text), stripped) << text;
}

} // namespace
