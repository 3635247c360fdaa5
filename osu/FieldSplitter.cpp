#include "osu/FieldSplitter.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Osu::_Detail {

namespace {

// Cuts a text that holds no quotes, which is nearly every line of a beatmap; false, with the
// pieces partly filled, on meeting a quote.
bool SplitUnquoted(std::string_view text, char delimiter, std::vector<std::string_view>& pieces)
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen characters at a time: one comparison finds every delimiter among them, another
    // any quote, with no test and branch per character.
    const __m128i delimiters = _mm_set1_epi8(delimiter);
    const __m128i quotes = _mm_set1_epi8('"');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quotes)) != 0)
            return false;
        auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, delimiters)));
        for (; found != 0; found &= found - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(found));
            pieces.emplace_back(data + start, at - start);
            start = at + 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == '"')
            return false;
        if (data[i] == delimiter) {
            pieces.emplace_back(data + start, i - start);
            start = i + 1;
        }
    }
    pieces.emplace_back(data + start, size - start);
    return true;
}

} // namespace

bool SplitFields(std::string_view text, char delimiter, std::vector<std::string_view>& pieces)
{
    pieces.clear();
    if (SplitUnquoted(text, delimiter, pieces))
        return false;
    return SplitFieldsPlainly(text, delimiter, pieces);
}

bool SplitFieldsPlainly(std::string_view text, char delimiter, std::vector<std::string_view>& pieces)
{
    pieces.clear();
    bool quoted = false;
    bool quotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            quotes = true;
        } else if (c == delimiter && !quoted) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return quotes;
}

std::string_view StripQuotes(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

} // namespace Osu::_Detail
