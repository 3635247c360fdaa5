#pragma once

#include "errors/Error.h"

namespace Audio {

// Audio that cannot be decoded or written; the text says why, briefly.
class AudioException : public Errors::Error {
public:
    using Error::Error;
};

} // namespace Audio
