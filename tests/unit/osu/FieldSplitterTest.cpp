#include "osu/FieldSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Osu::_Detail::SplitFields;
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
