// tapscribe_bench_generate <hit objects> <output.osu>: writes one generated beatmap.

#include "bench/BeatmapGenerator.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    std::size_t hitObjects = 0;
    const char* const count = argc == 3 ? argv[1] : "";
    const auto parsed = std::from_chars(count, count + std::strlen(count), hitObjects);
    // from_chars stops at the first character that is not a digit, so "12x" parses as 12 and only
    // the check for the terminator rejects it.
    if (argc != 3 || parsed.ec != std::errc() || *parsed.ptr != '\0' || hitObjects == 0) {
        std::cerr << "usage: tapscribe_bench_generate <hit objects> <output.osu>\n";
        return 2;
    }
    const std::string text = TapscribeBench::GenerateBeatmap(hitObjects);
    // Binary mode keeps each "\n" a single byte on Windows too.
    std::ofstream output(argv[2], std::ios::binary);
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so the test below catches a late write error as well
    // as a failed open.
    output.close();
    if (!output) {
        std::cerr << "tapscribe_bench_generate: could not write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
