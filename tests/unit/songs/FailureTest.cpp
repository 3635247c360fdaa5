#include "songs/Failure.h"

#include "archive/ZipReader.h"
#include "audio/AudioException.h"
#include "bms/BmsException.h"
#include "bmson/BmsonException.h"
#include "converter/TscException.h"
#include "osu/OsuException.h"
#include "songs/SongException.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tapscribe::Songs::FailureOf;

// Whatever a module raises becomes its one line: a kind that escaped the catch would end a
// song run, or the program, instead of failing one map.
TEST(FailureOf, GivesEveryModulesMessage)
{
    struct Case {
        const char* Raised;
        std::function<void()> Raise;
        std::string Line;
    };
    const std::vector<Case> cases{
        {"beatmap", [] { throw Osu::OsuException("in osu: bad"); }, "in osu: bad"},
        {"BMS chart", [] { throw Bms::BmsException("in bms: bad"); }, "in bms: bad"},
        {"converter", [] { throw Tapscribe::TscException("No input file"); }, "No input file"},
        {"bmson chart", [] { throw Bmson::BmsonException("in bmson: bad"); }, "in bmson: bad"},
        {"song", [] { throw Tapscribe::Songs::SongException("holds no .osu file"); }, "holds no .osu file"},
        {"archive", [] { throw Tapscribe::Archive::ArchiveException("not a zip archive"); }, "not a zip archive"},
        {"audio", [] { throw Audio::AudioException("not an MP3"); }, "not an MP3"},
        {"memory", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"standard library", [] { throw std::length_error("basic_string::_M_create"); }, "basic_string::_M_create"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureOf(c.Raise), c.Line) << c.Raised;
    EXPECT_EQ(FailureOf([] {}), std::nullopt);
}

} // namespace
