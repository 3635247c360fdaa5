#pragma once

#include <string>
#include <utility>

namespace Bmson {

// Raised by the chart writer; the message is complete ("in " + signature + ": " + reason).
class BmsonException {
public:
    explicit BmsonException(std::string message) : Message(std::move(message)) {}

    std::string Message;
};

} // namespace Bmson
