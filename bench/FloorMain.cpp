// tapscribe_bench_floor <input.osu> <output> <bytes>
//
// The least any converter has to do: read the file line by line, cut the [HitObjects] lines
// at commas, read their integers with std::from_chars, keep them, and write a file of the
// chart's size. tapscribe's wall time is measured against this program's.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct HitObject {
    std::int32_t X;
    std::int32_t Y;
    std::int32_t Time;
    std::int32_t Type;
    std::int32_t HitSound;
    std::int32_t EndTime; // first piece of the extras of a hold
};

constexpr std::int32_t HoldBit = 128;

std::int32_t ReadInt(std::string_view field)
{
    std::int32_t value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// "x,y,time,type,hitSound,extras": the first six fields; a missing one reads as 0.
HitObject ReadHitObject(std::string_view line)
{
    std::int32_t values[6] = {};
    std::size_t field = 0;
    while (field < 6) {
        const std::size_t comma = line.find(',');
        values[field++] = ReadInt(line.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    const bool hold = (values[3] & HoldBit) != 0;
    return {values[0], values[1], values[2], values[3], values[4], hold ? values[5] : 0};
}

std::vector<HitObject> ReadHitObjects(std::istream& input)
{
    std::vector<HitObject> objects;
    std::string buffer;
    bool inHitObjects = false;
    while (std::getline(input, buffer)) {
        std::string_view line = buffer;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            inHitObjects = line == "[HitObjects]";
            continue;
        }
        if (inHitObjects)
            objects.push_back(ReadHitObject(line));
    }
    return objects;
}

// Digits taken from the objects' times, so that nothing read can be optimised away.
std::string ChartOfSize(const std::vector<HitObject>& objects, std::size_t bytes)
{
    std::string text(bytes, '0');
    if (objects.empty())
        return text;
    for (std::size_t i = 0, j = 0; i < bytes; ++i, j = j + 1 == objects.size() ? 0 : j + 1)
        text[i] = static_cast<char>('0' + (static_cast<std::uint32_t>(objects[j].Time) +
                                           static_cast<std::uint32_t>(objects[j].EndTime)) % 10u);
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    std::size_t bytes = 0;
    const char* const size = argc == 4 ? argv[3] : "";
    const auto parsed = std::from_chars(size, size + std::strlen(size), bytes);
    if (argc != 4 || parsed.ec != std::errc() || *parsed.ptr != '\0') {
        std::cerr << "usage: tapscribe_bench_floor <input.osu> <output> <bytes>\n";
        return 2;
    }
    std::ifstream input(argv[1]);
    if (!input) {
        std::cerr << "tapscribe_bench_floor: could not open " << argv[1] << '\n';
        return 1;
    }
    const std::vector<HitObject> objects = ReadHitObjects(input);
    const std::string text = ChartOfSize(objects, bytes);
    std::ofstream output(argv[2], std::ios::binary);
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    output.close();
    if (!output) {
        std::cerr << "tapscribe_bench_floor: could not write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
