#pragma once

#include <stdexcept>
#include <string>

namespace Audio {

// Audio that cannot be decoded or written; the text says why, briefly.
class AudioException : public std::runtime_error {
public:
    explicit AudioException(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace Audio
