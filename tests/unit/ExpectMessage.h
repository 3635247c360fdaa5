#pragma once

#include <gtest/gtest.h>

#include <string_view>

namespace TestSupport {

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

} // namespace TestSupport
