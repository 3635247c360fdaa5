#include "fuzz/LibraryOutput.h"

#include <cstdlib>

namespace TapscribeFuzz {

// Windows' C library has no memory streams, and its standard streams cannot be assigned:
// nothing is caught there.
LibraryOutput::LibraryOutput() : _Out(stdout), _Error(stderr)
{
#ifndef _WIN32
    _Memory = open_memstream(&_Printed, &_Size);
    if (_Memory) {
        stdout = _Memory;
        stderr = _Memory;
    }
#endif
}

LibraryOutput::~LibraryOutput()
{
    Restore();
}

std::string LibraryOutput::Restore()
{
    if (!_Memory)
        return {};
#ifndef _WIN32
    stdout = _Out;
    stderr = _Error;
#endif
    std::fclose(_Memory);
    _Memory = nullptr;
    std::string printed(_Printed, _Size);
    std::free(_Printed);
    _Printed = nullptr;
    return printed;
}

} // namespace TapscribeFuzz
