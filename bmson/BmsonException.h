#pragma once

#include "errors/Error.h"

#include <string>
#include <utility>

namespace Bmson {

// Raised by the chart writer; the message is complete ("in " + signature + ": " + reason).
class BmsonException : public Errors::Error {
public:
    using Error::Error;
};

} // namespace Bmson
