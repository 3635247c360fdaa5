#pragma once

#include "osu/OsuBeatmap.h"
#include "unit/ExpectMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace OsuTest {

// One line per member that differs from a fresh beatmap ("Title=abc", "Bookmarks=100,200",
// "Tags=[a][][b]"), then one line per timing point, event and hit object, the objects in
// their own text forms. Lets a test state a whole read result as one short text.
std::string DescribeBeatmap(const Osu::OsuBeatmap& beatmap);

using TestSupport::ExpectMessage;

} // namespace OsuTest
