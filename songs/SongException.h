#pragma once

#include "errors/Error.h"

#include <string>

namespace Tapscribe::Songs {

// A song that cannot be read or written at all, with the reason.
class SongException : public Errors::Error {
public:
    using Error::Error;
};

} // namespace Tapscribe::Songs
