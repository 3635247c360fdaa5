#include "osu/OsuEvents.h"

#include "text/NumberText.h"

namespace Osu {

namespace {

using Text::AppendInteger;

// The name goes between double quotes as it is; a quote inside it is not escaped.
void AppendQuoted(std::string& text, const std::string& filename)
{
    text += '"';
    text += filename;
    text += '"';
}

} // namespace

OsuEvent::~OsuEvent() = default;

// "0,0,\"bg.jpg\",0,0"
std::string OsuBackgroundEvent::ToString() const
{
    std::string text = "0,0,";
    AppendQuoted(text, Filename);
    text += ",0,0";
    return text;
}

// "Video,-500,\"intro.avi\""
std::string OsuVideoEvent::ToString() const
{
    std::string text = "Video,";
    AppendInteger(text, Time);
    text += ',';
    AppendQuoted(text, Filename);
    return text;
}

// "Sample,1000,0,\"hit.wav\",70"
std::string OsuSoundEffectEvent::ToString() const
{
    std::string text = "Sample,";
    AppendInteger(text, Time);
    text += ',';
    AppendInteger(text, Layer);
    text += ',';
    AppendQuoted(text, Filename);
    text += ',';
    AppendInteger(text, Volume);
    return text;
}

} // namespace Osu
