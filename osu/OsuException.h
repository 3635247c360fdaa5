#pragma once

#include <string>

namespace Osu {

// Raised by the reader; the message is complete ("in " + signature + ": " + reason).
class OsuException {
public:
    explicit OsuException(std::string message) : Message(std::move(message)) {}

    std::string Message;
};

} // namespace Osu
