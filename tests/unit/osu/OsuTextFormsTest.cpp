/*
 * Pins the exact text that hit objects and events give from ToString. Two tables pair a function
 * that builds an object with the line expected from it, and a short loop test walks each table;
 * the row name is printed on failure, since the loop alone would not tell which row broke. Two
 * further tests check the number format of slider lengths and the type code with and without the
 * new combo bit.
 */
#include "osu/OsuEvents.h"
#include "osu/OsuHitObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace Osu;

// Sets only position and time, so everything else in the expected lines comes from the type's own
// defaults unless a row changes it.
template <typename Kind>
std::shared_ptr<Kind> At(std::uint16_t x, std::uint16_t y, std::int32_t time)
{
    auto object = std::make_shared<Kind>();
    object->X = x;
    object->Y = y;
    object->Time = time;
    return object;
}

OsuSliderNode Node(std::uint16_t x, std::uint16_t y, std::uint8_t hitSound = 0)
{
    OsuSliderNode node;
    node.X = x;
    node.Y = y;
    node.HitSound = hitSound;
    return node;
}

// The same geometry serves every curve type, so rows differ only through the letter. The inner
// node carries hit sound 2 and the end node 0, which makes it visible in the text whether the
// inner node was written.
std::shared_ptr<OsuSlider> CurvedSlider(char curveType)
{
    auto slider = At<OsuSlider>(100, 100, 1000);
    slider->CurveType = curveType;
    slider->Nodes = {Node(150, 100, 2)};
    slider->EndNode = Node(200, 100, 0);
    slider->Length = 100;
    return slider;
}

struct HitObjectCase {
    std::string_view Name;
    // A function rather than a finished object: each object is built when the test asks for it,
    // and rows can return different derived types through one base pointer.
    std::function<std::shared_ptr<OsuHitObject>()> Make;
    std::string_view Text;
};

const HitObjectCase HitObjectCases[] = {
    {"circle", [] { return At<OsuCircle>(64, 192, 1000); }, "64,192,1000,1,0,0:0:0:0:"},
    {"circle with new combo and sample",
        [] {
            auto circle = At<OsuCircle>(64, 192, 1000);
            circle->NewCombo = true;
            circle->SampleFilename = std::make_shared<std::string>("kick.wav");
            return circle;
        },
        "64,192,1000,5,0,0:0:0:0:kick.wav"},
    {"hold",
        [] {
            auto hold = At<OsuHold>(448, 192, 1000);
            hold->EndTime = 1500;
            hold->NewCombo = true;
            hold->HitSound = 2;
            return hold;
        },
        "448,192,1000,132,2,1500:0:0:0:0:"},
    {"spinner",
        [] {
            auto spinner = At<OsuSpinner>(256, 192, 1000);
            spinner->EndTime = 3000;
            return spinner;
        },
        "256,192,1000,8,0,3000,0:0:0:0:"},
    {"spinner with new combo and negative times",
        [] {
            auto spinner = At<OsuSpinner>(0, 0, -20);
            spinner->EndTime = -10;
            spinner->NewCombo = true;
            return spinner;
        },
        "0,0,-20,12,0,-10,0:0:0:0:"},
    {"bezier slider", [] { return CurvedSlider('B'); }, "100,100,1000,2,0,B|150:100|200:100,2,100,2|0,0:0|0:0,0:0:0:0:"},
    {"linear slider writes only its end point", [] { return CurvedSlider('L'); },
        "100,100,1000,2,0,L|200:100,1,100,0,0:0|0:0,0:0:0:0:"},
    {"fresh slider", [] { return std::make_shared<OsuSlider>(); }, "0,0,0,2,0,L|0:0,1,0,0,0:0|0:0,0:0:0:0:"},
    {"slider with several nodes, new combo and sample",
        [] {
            auto slider = CurvedSlider('P');
            // 65535 is the largest 16-bit coordinate and must come out unsigned. Two inner nodes
            // and the end node give the count 3 and the hit sounds 2|8|0; the type is 2 + 4 = 6
            // because of the new combo.
            slider->Nodes.push_back(Node(65535, 7, 8));
            slider->NewCombo = true;
            slider->SampleFilename = std::make_shared<std::string>("s.wav");
            return slider;
        },
        "100,100,1000,6,0,P|150:100|65535:7|200:100,3,100,2|8|0,0:0|0:0,0:0:0:0:s.wav"},
};

TEST(OsuTextForms, HitObjectLines)
{
    for (const HitObjectCase& row : HitObjectCases)
        EXPECT_EQ(row.Make()->ToString(), row.Text) << row.Name;
}

TEST(OsuTextForms, SliderLengthHasSixSignificantDigits)
{
    const std::pair<double, std::string_view> cases[] = {
        {100, "100"},
        {0.5, "0.5"},
        {123.4567, "123.457"},
        {1234567, "1.23457e+06"},
        {999999.5, "1e+06"},
        {0.00001, "1e-05"},
        {0.0001, "0.0001"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
    };
    for (const auto& [length, text] : cases) {
        OsuSlider slider;
        slider.Length = length;
        EXPECT_EQ(slider.ToString(), "0,0,0,2,0,L|0:0,1," + std::string(text) + ",0,0:0|0:0,0:0:0:0:") << length;
    }
}

TEST(OsuTextForms, TypeCodesCarryTheNewComboBit)
{
    const std::pair<std::shared_ptr<OsuHitObject>, std::uint8_t> cases[] = {
        {std::make_shared<OsuCircle>(), 1},
        {std::make_shared<OsuSlider>(), 2},
        {std::make_shared<OsuSpinner>(), 8},
        {std::make_shared<OsuHold>(), 128},
    };
    for (const auto& [object, plain] : cases) {
        EXPECT_EQ(object->GetTypeCode(), plain);
        object->NewCombo = true;
        // Adding 4 equals setting the bit, since none of the plain codes 1, 2, 8 and 128 contains
        // it; a hold goes from 128 to 132.
        EXPECT_EQ(object->GetTypeCode(), plain + 4);
    }
}

struct EventCase {
    std::string_view Name;
    std::function<std::shared_ptr<OsuEvent>()> Make;
    std::string_view Text;
};

const EventCase EventCases[] = {
    {"background",
        [] {
            auto event = std::make_shared<OsuBackgroundEvent>();
            event->Filename = "bg, night.jpg";
            return event;
        },
        "0,0,\"bg, night.jpg\",0,0"},
    {"video at a negative time",
        [] {
            auto event = std::make_shared<OsuVideoEvent>();
            event->Time = -500;
            event->Filename = "intro.avi";
            return event;
        },
        "Video,-500,\"intro.avi\""},
    {"sound effect",
        [] {
            auto event = std::make_shared<OsuSoundEffectEvent>();
            event->Time = 1000;
            event->Filename = "hit.wav";
            event->Volume = 70;
            return event;
        },
        "Sample,1000,0,\"hit.wav\",70"},
    {"sound effect numbers are not characters",
        [] {
            auto event = std::make_shared<OsuSoundEffectEvent>();
            // An 8-bit integer put into a stream prints as a character, so 3 and 255 would show up
            // as raw bytes if they were not widened to a larger type first.
            event->Layer = 3;
            event->Volume = 255;
            // The inner quote is expected in the line as it is, with no escape before it.
            event->Filename = "a\"b.wav";
            return event;
        },
        "Sample,0,3,\"a\"b.wav\",255"},
};

TEST(OsuTextForms, EventLines)
{
    for (const EventCase& row : EventCases)
        EXPECT_EQ(row.Make()->ToString(), row.Text) << row.Name;
}

} // namespace
