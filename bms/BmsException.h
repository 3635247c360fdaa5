#pragma once

#include <string>

namespace Bms {

// Raised by the identifier types; the message is complete ("in " + signature + ": " + reason).
class BmsException {
public:
    explicit BmsException(std::string message) : Message(std::move(message)) {}

    std::string Message;
};

} // namespace Bms
