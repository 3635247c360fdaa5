#pragma once

#include <string>

namespace Tapscribe {

// Raised by the front end (bare message) and by the converter ("in " + signature + ": " + reason).
class TscException {
public:
    explicit TscException(std::string message) : Message(std::move(message)) {}

    std::string Message;
};

} // namespace Tapscribe
