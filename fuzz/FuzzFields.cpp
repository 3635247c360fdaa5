// The field splitter's sixteen-at-a-time path against its plain quote-aware loop: the first byte
// picks the delimiter (comma, colon, vertical bar or blank, as the reader uses them: the byte
// itself when it is one of them, so that seeds read plainly), the rest is the text. Both must
// cut it into the same pieces at the same places and agree on whether it holds a quote; a
// difference is a finding.
#include "fuzz/FuzzTarget.h"
#include "osu/FieldSplitter.h"

#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

constexpr char Delimiters[] = {',', ':', '|', ' '};

char PickDelimiter(std::uint8_t byte)
{
    for (const char delimiter : Delimiters)
        if (byte == static_cast<std::uint8_t>(delimiter))
            return delimiter;
    return Delimiters[byte % std::size(Delimiters)];
}

bool SameCut(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].data() != b[i].data() || a[i].size() != b[i].size())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char delimiter = PickDelimiter(data[0]);
    // A view straight onto the fuzzer's buffer: a read past its end is a sanitizer report.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string_view> fast;
    std::vector<std::string_view> plain;
    const bool fastQuotes = Osu::_Detail::SplitFields(text, delimiter, fast);
    const bool plainQuotes = Osu::_Detail::SplitFieldsPlainly(text, delimiter, plain);
    if (fastQuotes != plainQuotes || !SameCut(fast, plain)) {
        std::fprintf(stderr, "at '%c': %zu pieces, plain loop %zu; quotes %d, plain loop %d\n", delimiter, fast.size(),
            plain.size(), fastQuotes, plainQuotes);
        TapscribeFuzz::FuzzFinding("the field splitter differs from its plain loop");
    }
    return 0;
}
