#include "bmson/BmsonBeatmap.h"

#include "bmson/BmsonException.h"
#include "bmson/JsonText.h"
#include "bmson/Signatures.h"
#include "text/Message.h"
#include "text/NumberText.h"

#include <charconv>
#include <cstddef>
#include <cstring>

namespace Bmson {

using _Detail::AppendJsonString;

namespace {

// JSON has no form for NaN and infinities: such a number fails the chart.
void AppendFinite(std::string& json, double value, const char* what)
{
    if (!_Detail::AppendJsonNumber(json, value))
        throw BmsonException(Text::MessageIn(_Detail::Signatures::BmsonBeatmapToString,
                                             std::string(what) + " is not a finite number"));
}

// The most bytes a note or bar line takes as written, {"x":65535,"y":-2147483648,"l":-2147483648},
// with the comma and line end before it.
constexpr std::size_t NoteBytes = 48;

// A note's text on the stack: its numbers are written within NoteBytes, and the room after it
// takes the literals that would follow a number at that bound, which the compiler cannot rule out.
struct NoteText {
    char Text[NoteBytes + 16];
    char* const Bound = Text + NoteBytes;
};

// A literal's characters, without its terminating zero.
template <std::size_t Size>
char* Put(char* out, const char (&literal)[Size])
{
    std::memcpy(out, literal, Size - 1);
    return out + Size - 1;
}

// One JSON object after another: the writer keeps the commas and line ends in one place.
class JsonWriter {
public:
    explicit JsonWriter(std::string& json) : _Json(json) {}

    // `"key":` on a line of its own.
    void Key(std::string_view key)
    {
        _NextItem();
        AppendJsonString(_Json, key);
        _Json += ':';
    }

    void Text(std::string_view key, std::string_view text)
    {
        Key(key);
        AppendJsonString(_Json, text);
    }

    void Integer(std::string_view key, std::int64_t value)
    {
        Key(key);
        Text::AppendInteger(_Json, value);
    }

    void Number(std::string_view key, double value, const char* what)
    {
        Key(key);
        AppendFinite(_Json, value, what);
    }

    // An array item or a nested value starts with this.
    void Item() { _NextItem(); }

    // The items of an array that are short texts, the hot loop of a large chart: write(out,
    // bound, item) puts one down at out, its numbers within bound, and each goes in one append
    // with the comma and line end before it.
    template <class Item, class Write>
    void ShortItems(const std::vector<Item>& items, Write write)
    {
        if (items.empty())
            return;
        bool first = _Depth.back();
        _Depth.back() = false;
        for (const Item& item : items) {
            NoteText text;
            char* out = text.Text;
            if (!first)
                *out++ = ',';
            first = false;
            *out++ = '\n';
            out = write(out, text.Bound, item);
            _Json.append(text.Text, out);
        }
    }

    void Open(char bracket)
    {
        _Json += bracket;
        _Depth.push_back(true);
    }

    void Close(char bracket)
    {
        const bool empty = _Depth.back();
        _Depth.pop_back();
        if (!empty)
            _LineEnd();
        _Json += bracket;
    }

    std::string& Json() { return _Json; }

private:
    void _NextItem()
    {
        if (!_Depth.back())
            _Json += ',';
        _Depth.back() = false;
        _LineEnd();
    }

    // Compact, no indent: one item a line still keeps a diff of two charts readable.
    void _LineEnd() { _Json += '\n'; }

    std::string& _Json;
    std::vector<bool> _Depth; // per open bracket: nothing written in it yet
};

void WriteInfo(JsonWriter& out, const BmsonInfo& info)
{
    out.Key("info");
    out.Open('{');
    out.Text("title", info.Title);
    out.Text("artist", info.Artist);
    out.Key("subartists");
    out.Open('[');
    for (const std::string& name : info.Subartists) {
        out.Item();
        AppendJsonString(out.Json(), name);
    }
    out.Close(']');
    out.Text("genre", info.Genre);
    out.Text("mode_hint", info.ModeHint);
    out.Text("chart_name", info.ChartName);
    out.Integer("level", info.Level);
    out.Number("init_bpm", info.InitBpm, "Initial BPM");
    out.Number("judge_rank", info.JudgeRank, "Judge rank");
    out.Number("total", info.Total, "Total");
    out.Text("back_image", info.BackImage);
    out.Text("eyecatch_image", info.EyecatchImage);
    if (!info.PreviewMusic.empty())
        out.Text("preview_music", info.PreviewMusic);
    out.Integer("resolution", info.Resolution);
    if (info.LnType != 0)
        out.Integer("ln_type", info.LnType);
    out.Close('}');
}

template <class Event>
void WriteTempoEvents(JsonWriter& out, const char* key, const std::vector<Event>& events, const char* field,
                      double Event::*value, const char* what)
{
    out.Key(key);
    out.Open('[');
    for (const Event& event : events) {
        out.Item();
        out.Json() += "{\"y\":";
        Text::AppendInteger(out.Json(), event.Y);
        out.Json() += ",\"";
        out.Json() += field;
        out.Json() += "\":";
        AppendFinite(out.Json(), event.*value, what);
        out.Json() += '}';
    }
    out.Close(']');
}

char* PutLine(char* out, char* bound, std::int32_t y)
{
    out = Put(out, "{\"y\":");
    out = std::to_chars(out, bound, y).ptr;
    *out++ = '}';
    return out;
}

void WriteLines(JsonWriter& out, const std::vector<std::int32_t>& lines)
{
    out.Key("lines");
    out.Open('[');
    out.ShortItems(lines, PutLine);
    out.Close(']');
}

// "l" 0 and "c" false are both players' defaults, so left out: a key sound always restarts.
char* PutNote(char* out, char* bound, const BmsonNote& note)
{
    out = Put(out, "{\"x\":");
    out = std::to_chars(out, bound, note.X).ptr;
    out = Put(out, ",\"y\":");
    out = std::to_chars(out, bound, note.Y).ptr;
    if (note.L != 0) {
        out = Put(out, ",\"l\":");
        out = std::to_chars(out, bound, note.L).ptr;
    }
    *out++ = '}';
    return out;
}

void WriteSoundChannels(JsonWriter& out, const std::vector<BmsonSoundChannel>& channels)
{
    out.Key("sound_channels");
    out.Open('[');
    for (const BmsonSoundChannel& channel : channels) {
        out.Item();
        out.Open('{');
        out.Text("name", channel.Name);
        out.Key("notes");
        out.Open('[');
        out.ShortItems(channel.Notes, PutNote);
        out.Close(']');
        out.Close('}');
    }
    out.Close(']');
}

void WriteBga(JsonWriter& out, const BmsonBeatmap& chart)
{
    out.Key("bga");
    out.Open('{');
    out.Key("bga_header");
    out.Open('[');
    for (const BmsonBgaHeader& header : chart.BgaHeader) {
        out.Item();
        out.Json() += "{\"id\":";
        Text::AppendInteger(out.Json(), header.Id);
        out.Json() += ",\"name\":";
        AppendJsonString(out.Json(), header.Name);
        out.Json() += '}';
    }
    out.Close(']');
    out.Key("bga_events");
    out.Open('[');
    for (const BmsonBgaEvent& event : chart.BgaEvents) {
        out.Item();
        out.Json() += "{\"y\":";
        Text::AppendInteger(out.Json(), event.Y);
        out.Json() += ",\"id\":";
        Text::AppendInteger(out.Json(), event.Id);
        out.Json() += '}';
    }
    out.Close(']');
    out.Close('}');
}

// Reserving NoteBytes for every note and bar line never lets the text grow and copy itself,
// and the pages a shorter text leaves untouched cost no memory.

std::size_t NoteCount(const std::vector<BmsonSoundChannel>& channels)
{
    std::size_t count = 0;
    for (const BmsonSoundChannel& channel : channels)
        count += channel.Notes.size();
    return count;
}

} // namespace

std::string BmsonBeatmap::ToString() const
{
    std::string json;
    json.reserve(4096 + NoteBytes * (NoteCount(SoundChannels) + Lines.size()));
    JsonWriter out(json);
    out.Open('{');
    out.Text("version", "1.0.0");
    WriteInfo(out, Info);
    WriteLines(out, Lines);
    WriteTempoEvents(out, "bpm_events", BpmEvents, "bpm", &BmsonBpmEvent::Bpm, "BPM");
    WriteTempoEvents(out, "scroll_events", ScrollEvents, "rate", &BmsonScrollEvent::Rate, "Scroll rate");
    WriteSoundChannels(out, SoundChannels);
    WriteBga(out, *this);
    out.Close('}');
    return json;
}

} // namespace Bmson
