#pragma once

#include <exception>
#include <string>
#include <utility>

namespace Errors {

// What the modules beyond the beatmap, the BMS chart and the converter raise: one line that
// says what failed, complete as a run prints it. One catch takes them all, and what() gives the
// same text to code that knows only the standard exceptions (a library's callback).
class Error : public std::exception {
public:
    explicit Error(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

} // namespace Errors
