#include "text/ShiftJis.h"

#include <emscripten.h>

#include <climits>

// emscripten's C library has no code page 932 (its iconv knows only JIS X 0208's Shift_JIS,
// which has no ～, reads 0x8160 as 〜 and lacks the NEC and IBM rows), but the host running the
// WebAssembly, a browser or node, has its decoder: the web's Shift_JIS is Windows' 932. Read
// backwards once, it writes what Windows writes: every character at its first code, leaving
// out the NEC copies (leads ED, EE) of IBM's rows as Windows does.
// out: room for two bytes per byte of text. Returns the bytes written, or -1.
EM_JS(int, tapscribe_to_shift_jis, (const char* text, int length, char* out), {
    if (!Module.tapscribeShiftJis) {
        const decoder = new TextDecoder('shift_jis', {fatal: true});
        const codes = new Map();
        const learn = (bytes) => {
            let character;
            try {
                character = decoder.decode(Uint8Array.from(bytes));
            } catch (e) {
                return;
            }
            if (character.length > 0 && !codes.has(character))
                codes.set(character, bytes);
        };
        for (let single = 0xa1; single <= 0xdf; ++single)
            learn([single]);
        for (let lead = 0x81; lead <= 0xfc; ++lead) {
            if ((lead >= 0xa0 && lead <= 0xdf) || lead == 0xed || lead == 0xee)
                continue;
            for (let trail = 0x40; trail <= 0xfc; ++trail)
                if (trail != 0x7f)
                    learn([lead, trail]);
        }
        Module.tapscribeShiftJis = codes;
    }
    let utf16;
    try {
        utf16 = new TextDecoder('utf-8', {fatal: true}).decode(HEAPU8.subarray(text, text + length));
    } catch (e) {
        return -1;
    }
    let written = 0;
    for (const character of utf16) {
        const bytes = character.codePointAt(0) < 0x80 ? [character.codePointAt(0)] : Module.tapscribeShiftJis.get(character);
        if (!bytes)
            return -1;
        for (const byte of bytes)
            HEAPU8[out + written++] = byte;
    }
    return written;
});

namespace Text {

std::optional<std::string> ToShiftJis(std::string_view utf8)
{
    if (utf8.size() > INT_MAX / 2)
        return std::nullopt;
    std::string bytes(utf8.size() * 2, '\0');
    const int written = tapscribe_to_shift_jis(utf8.data(), static_cast<int>(utf8.size()), bytes.data());
    if (written < 0)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(written));
    return bytes;
}

} // namespace Text
