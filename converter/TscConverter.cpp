#include "converter/TscConverter.h"

// The pipeline of each format is on its side: bms/Convert.cpp and bmson/ConvertToBmson.cpp.

namespace Tapscribe {

void TscConverter::_Announce(const char* step) const
{
    if (_Progress)
        *_Progress << step << '\n' << std::flush;
}

} // namespace Tapscribe
