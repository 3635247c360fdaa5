#pragma once

#include <string>

namespace Tapscribe::Songs {

// A song that cannot be read or written at all, with the reason.
class SongException {
public:
    explicit SongException(std::string message) : Message(std::move(message)) {}

    std::string Message;
};

} // namespace Tapscribe::Songs
