#pragma once

#include "osu/OsuBeatmap.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace OsuTest {

// One line per member that differs from a fresh beatmap ("Title=abc", "Bookmarks=100,200",
// "Tags=[a][][b]"), then one line per timing point, event and hit object, the objects in
// their own text forms. Lets a test state a whole read result as one short text.
std::string DescribeBeatmap(const Osu::OsuBeatmap& beatmap);

// Runs call and expects it to throw Exception whose Message is exactly message.
template <typename Exception, typename Call>
void ExpectMessage(Call&& call, std::string_view message)
{
    try {
        call();
        ADD_FAILURE() << "no exception; expected: " << message;
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.Message, message);
    }
}

} // namespace OsuTest
