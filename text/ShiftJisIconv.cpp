#include "text/ShiftJis.h"

#include <iconv.h>

namespace Text {

namespace {

// glibc's name of code page 932 (GNU libiconv's too). glibc's SHIFT_JIS is JIS X 0208's,
// which has no ～ and no NEC or IBM rows, and reads 0x8160 as 〜 where Windows reads ～.
constexpr const char* ShiftJis = "CP932";

class Converter {
public:
    // toShiftJis: from UTF-8 into Shift_JIS, or else back.
    explicit Converter(bool toShiftJis)
        : _Handle(toShiftJis ? iconv_open(ShiftJis, "UTF-8") : iconv_open("UTF-8", ShiftJis))
    {
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter()
    {
        if (_Handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(_Handle);
    }

    // The whole text converted, or nothing at the first byte or character it cannot convert;
    // a conversion iconv counts as inexact is a refusal as well.
    std::optional<std::string> operator()(std::string_view text)
    {
        if (_Handle == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        // Room for the longest form: a one-byte half-width kana is three bytes of UTF-8.
        std::string out(text.size() * 3 + 4, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* next = out.data();
        std::size_t outLeft = out.size();
        if (iconv(_Handle, &in, &inLeft, &next, &outLeft) != 0 || inLeft != 0)
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t _Handle;
};

} // namespace

// One converter per call: iconv's state is its own, and charts are made on several threads.
std::optional<std::string> ToShiftJis(std::string_view utf8)
{
    std::optional<std::string> encoded = Converter(true)(utf8);
    if (!encoded)
        return std::nullopt;
    // A character with no form of its own is written as a neighbour's by some converters
    // (glibc writes 〜 as ～): only a text that reads back as itself is the text.
    const std::optional<std::string> decoded = Converter(false)(*encoded);
    if (!decoded || *decoded != utf8)
        return std::nullopt;
    return encoded;
}

} // namespace Text
