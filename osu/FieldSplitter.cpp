#include "osu/FieldSplitter.h"

namespace Osu::_Detail {

void SplitFields(std::string_view text, char delimiter, std::vector<std::string_view>& pieces)
{
    pieces.clear();
    // Most lines hold no quotes: one search for them, then the loop has one test per character.
    if (text.find('"') == std::string_view::npos) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == delimiter) {
                pieces.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        pieces.push_back(text.substr(start));
        return;
    }
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == delimiter && !quoted) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
}

std::string_view StripQuotes(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

} // namespace Osu::_Detail
