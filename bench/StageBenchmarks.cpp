// The three stages of a conversion timed apart on in-memory data: reading the .osu text,
// converting the beatmap, rendering the chart; and the star rating that a .bmson chart adds.
// Each benchmark takes the number of hit objects of a generated beatmap as its argument.

#include "bench/BeatmapGenerator.h"
#include "bms/BmsBeatmap.h"
#include "converter/TscConverter.h"
#include "converter/TscConverterSettings.h"
#include "osu/OsuBeatmap.h"
#include "osu/ReadBeatmap.h"
#include "stars/ManiaStars.h"
#include "text/ViewStream.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <iostream>
#include <istream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

// Swallows the converter's progress lines.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

class QuietCout {
public:
    QuietCout() : _Saved(std::cout.rdbuf(&_Null)) {}
    ~QuietCout() { std::cout.rdbuf(_Saved); }
    QuietCout(const QuietCout&) = delete;
    QuietCout& operator=(const QuietCout&) = delete;

private:
    NullBuffer _Null;
    std::streambuf* _Saved;
};

// What the command line gives a 7-key beatmap without options: the default layout and a
// shift of half a slot.
Tapscribe::TscConverterSettings DefaultSettings()
{
    Tapscribe::TscConverterSettings settings;
    settings.Offset = 0.5;
    settings.KeyCount = 7;
    settings.KeyMap = {11, 12, 13, 14, 15, 18, 19};
    return settings;
}

Osu::OsuBeatmap Read(std::string_view text)
{
    Text::ViewStream stream(text);
    Osu::OsuBeatmap beatmap;
    Osu::ReadBeatmap(stream, beatmap);
    return beatmap;
}

Bms::BmsBeatmap Convert(const Osu::OsuBeatmap& beatmap)
{
    const QuietCout quiet;
    const Tapscribe::TscConverterSettings settings = DefaultSettings();
    return Tapscribe::TscConverter(settings).Convert(beatmap);
}

// Each stage's input, made once per size and kept for the other benchmarks of that size.
struct Inputs {
    std::string Text;
    Osu::OsuBeatmap Beatmap;
    std::unique_ptr<Bms::BmsBeatmap> Chart;
};

const Inputs& InputsFor(std::size_t hitObjects)
{
    static std::map<std::size_t, Inputs> cache;
    auto found = cache.find(hitObjects);
    if (found == cache.end()) {
        Inputs& inputs = cache[hitObjects];
        inputs.Text = TapscribeBench::GenerateBeatmap(hitObjects);
        inputs.Beatmap = Read(inputs.Text);
        inputs.Chart = std::make_unique<Bms::BmsBeatmap>(Convert(inputs.Beatmap));
        return inputs;
    }
    return found->second;
}

void Count(benchmark::State& state, std::size_t bytes)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_Read(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Osu::OsuBeatmap beatmap = Read(inputs.Text);
        benchmark::DoNotOptimize(beatmap.HitObjects.data());
    }
    Count(state, inputs.Text.size());
}

void BM_Convert(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Bms::BmsBeatmap chart = Convert(inputs.Beatmap);
        benchmark::DoNotOptimize(chart.DataUnits.data());
    }
    Count(state, inputs.Text.size());
}

void BM_ToString(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<std::size_t>(state.range(0)));
    std::size_t length = 0;
    for (auto _ : state) {
        const std::string text = inputs.Chart->ToString();
        benchmark::DoNotOptimize(text.data());
        length = text.size();
    }
    Count(state, length); // bytes written
}

void BM_StarRating(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Stars::ManiaStarRating(inputs.Beatmap));
    Count(state, inputs.Text.size());
}

// 1e3 is a short song, 1e5 a long dense one, 1e6 half the largest chart that fits 999 measures.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Read)->Apply(Sizes);
BENCHMARK(BM_Convert)->Apply(Sizes);
BENCHMARK(BM_ToString)->Apply(Sizes);
BENCHMARK(BM_StarRating)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
