// The stream-free number readers against the stream they imitate: for any text, ReadSigned,
// ReadUnsigned and ReadReal must give exactly what `std::istringstream >> value` gives in the
// C locale (doubles compared bit for bit; any two NaNs count as equal). A difference is a finding.
#include "fuzz/FuzzTarget.h"
#include "osu/NumberReaders.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace {

template <typename Number>
Number ReadWithStream(std::string_view text)
{
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    Number value{};
    stream >> value;
    return value;
}

bool SameReal(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

[[noreturn]] void Differ(const char* reader, std::string_view text, const std::string& ours, const std::string& theirs)
{
    std::fprintf(stderr, "%s on \"", reader);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\')
            std::fputc(byte, stderr);
        else
            std::fprintf(stderr, "\\x%02x", byte);
    }
    std::fprintf(stderr, "\": reader %s, stream %s\n", ours.c_str(), theirs.c_str());
    TapscribeFuzz::FuzzFinding("a number reader differs from the stream");
}

std::string RealText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A view straight onto the fuzzer's buffer: a read past its end is a sanitizer report.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::int64_t signedValue = Osu::_Detail::ReadSigned(text);
    const auto signedExpected = ReadWithStream<std::int64_t>(text);
    if (signedValue != signedExpected)
        Differ("ReadSigned", text, std::to_string(signedValue), std::to_string(signedExpected));

    const std::uint64_t unsignedValue = Osu::_Detail::ReadUnsigned(text);
    const auto unsignedExpected = ReadWithStream<std::uint64_t>(text);
    if (unsignedValue != unsignedExpected)
        Differ("ReadUnsigned", text, std::to_string(unsignedValue), std::to_string(unsignedExpected));

    const double realValue = Osu::_Detail::ReadReal(text);
    const auto realExpected = ReadWithStream<double>(text);
    if (!SameReal(realValue, realExpected))
        Differ("ReadReal", text, RealText(realValue), RealText(realExpected));
    return 0;
}
