#include "text/ShiftJis.h"

#include <iconv.h>

#include <array>

namespace Text {

namespace {

// glibc knows code page 932 by its name. emscripten's C library (musl) knows no such name, only
// JIS X 0208's Shift_JIS: there ～ and the NEC and IBM rows (①, Ⅰ, 髙) cannot be written, so
// such a text falls back, and 〜 is written as 0x8160, which a player reads as ～.
constexpr std::array<const char*, 2> Names{"CP932", "SHIFT_JIS"};

class Converter {
public:
    // toShiftJis: from UTF-8 into Shift_JIS, or else back.
    explicit Converter(bool toShiftJis) : _Handle(reinterpret_cast<iconv_t>(-1))
    {
        for (const char* name : Names) {
            _Handle = toShiftJis ? iconv_open(name, "UTF-8") : iconv_open("UTF-8", name);
            if (_Handle != reinterpret_cast<iconv_t>(-1))
                return;
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter()
    {
        if (_Handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(_Handle);
    }

    // The whole text converted, or nothing at the first byte or character it cannot convert.
    // musl puts a '*' where it cannot and counts it: any count is a refusal.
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
