#include "converter/Charts.h"

#include "osu/ReadBeatmap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

Osu::OsuBeatmap Read(const std::string& text)
{
    std::istringstream input(text);
    Osu::OsuBeatmap beatmap;
    Osu::ReadBeatmap(input, beatmap);
    return beatmap;
}

// The chart's definitions of tempos and scroll speeds and its main data, the lines a player
// times the notes by.
std::string TimingLines(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::string kept;
    while (std::getline(lines, line))
        if (line.starts_with("#BPM") || line.starts_with("#SCROLL") ||
            (line.size() > 6 && line[0] == '#' && line[1] >= '0' && line[1] <= '9'))
            kept += line + '\n';
    return kept;
}

std::string Map(const std::string& points, const std::string& objects)
{
    return "osu file format v14\n\n[General]\nAudioFilename: song.mp3\nMode: 3\n\n[Difficulty]\nCircleSize:4\n\n"
           "[TimingPoints]\n" +
           points + "\n[HitObjects]\n" + objects;
}

// 120 BPM: a measure of 192 slots lasts 2000 ms, a slot 10.4 ms.
TEST(PlayerTiming, NotesStayWhereTheBeatmapHasThem)
{
    const struct {
        const char* Name;
        bool ForPlayers;
        double SongDelay;
        std::string Beatmap;
        std::string Lines;
    } cases[] = {
        // A tempo of a tenth from 1000 to 1087 ms made one slot 104 ms long: the note at 1086 ms
        // sounded at 1000 ms. As scroll speed the tempo stays, and the note keeps its slot.
        {"slider velocity for players", true, 0.0,
         Map("0,500,4,2,0,100,1,0\n1000,-2000,4,2,0,100,0,0\n1087,-100,4,2,0,100,0,0\n",
             "64,192,0,1,0,0:0:0:0:\n192,192,1000,1,0,0:0:0:0:\n320,192,1086,1,0,0:0:0:0:\n"),
         "#BPM 120\n#BPM01 120\n#SCROLL01 0.1\n#SCROLL02 1\n#00001:01\n#00008:01\n#00011:ZZ\n#00012:00ZZ\n"
         "#00013:00000000000000000000000000ZZ00000000000000000000\n"
         "#000SC:000000000000000000000000010200000000000000000000\n"},
        // A plain .bms keeps what its users know: the velocity as tempo, whose change and
        // return share slot 96, and the note at 1086 ms in that slot too.
        {"slider velocity, plain", false, 0.0,
         Map("0,500,4,2,0,100,1,0\n1000,-2000,4,2,0,100,0,0\n1087,-100,4,2,0,100,0,0\n",
             "64,192,0,1,0,0:0:0:0:\n192,192,1000,1,0,0:0:0:0:\n320,192,1086,1,0,0:0:0:0:\n"),
         "#BPM 120\n#BPM01 6\n#BPM02 120\n#00001:01\n#00008:0202\n#00011:ZZ\n#00012:00ZZ\n#00013:00ZZ\n"},
        // The song 25.06 ms before the beatmap's 0: measure 0 lasts exactly that long.
        {"the song's exact lag", true, 25.06, Map("0,500,4,2,0,100,1,0\n", "64,192,0,1,0,0:0:0:0:\n"),
         "#BPM 120\n#BPM01 120\n#00001:01\n#00002:0.01253\n#00108:01\n#00111:ZZ\n"},
        // The first beat 300 ms on: measure 1 starts there, and the notes on the beat lie on
        // its slot lines (250 ms is an eighth of a measure).
        {"a first beat after the song", true, 25.06,
         Map("300,500,4,2,0,100,1,0\n", "64,192,300,1,0,0:0:0:0:\n192,192,550,1,0,0:0:0:0:\n"),
         "#BPM 120\n#BPM01 120\n#00001:01\n#00002:0.16253\n#00108:01\n#00111:ZZ\n#00112:00ZZ000000000000\n"},
        // A note before the first measure line on the beat (a quarter beat after -100 ms): the
        // lead-in ends on the first slot line of the beat after the song starts, at -16.67 ms,
        // and the note lies 4 slots on. The first timing point, which keeps the tempo, goes to
        // the chart's start.
        {"a note before the first measure line", true, 25.06,
         Map("-100,500,4,2,0,100,1,0\n", "64,192,25,1,0,0:0:0:0:\n"),
         "#BPM 120\n#BPM01 120\n#00001:01\n#00002:0.00419666666666666\n#00008:01\n#00111:00ZZ" +
             std::string(2 * 46, '0') + "\n"},
        // Without a lag the song starts at the beatmap's 0, measure 0 as before.
        {"no lag", true, 0.0, Map("0,500,4,2,0,100,1,0\n", "64,192,500,1,0,0:0:0:0:\n"),
         "#BPM 120\n#BPM01 120\n#00001:01\n#00008:01\n#00011:00ZZ0000\n"},
    };
    for (const auto& c : cases) {
        Tapscribe::ConversionOptions options;
        options.ForPlayers = c.ForPlayers;
        options.KeyMap = {11, 12, 13, 14};
        const Tapscribe::Chart chart =
            Tapscribe::MakeChart(Read(c.Beatmap), options, Tapscribe::ChartFormat::Bms, nullptr, c.SongDelay);
        EXPECT_EQ(TimingLines(chart.Text), c.Lines) << c.Name;
    }
}

} // namespace
