/*
 * Checks that ReasonOf drops a leading function signature from a message and returns a message
 * without one whole.
 */
#include "text/Message.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTest, TheReasonOfAMessage)
{
    const struct {
        const char* Message;
        const char* Reason;
    } cases[] = {
        {"in void __cdecl A::B(const class std::vector<int> &) const: Key map size mismatched", "Key map size mismatched"},
        {"in void f(int): [General] Unknown key Bogus: 1", "[General] Unknown key Bogus: 1"},
        {"Could not open file at a.osu", "Could not open file at a.osu"},
        {"in place: no signature before this", "in place: no signature before this"},
        {"in f(", "in f("},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::ReasonOf(c.Message), c.Reason) << c.Message;
        // A reason wrapped by MessageIn must come back unchanged, even one that itself starts with
        // "in ", such as "in f(".
        EXPECT_EQ(Text::ReasonOf(Text::MessageIn("void g(int)", c.Reason)), c.Reason);
    }
}

} // namespace
