#include "fuzz/LibraryOutput.h"

#include <cstdlib>

namespace TapscribeFuzz {

LibraryOutput::LibraryOutput() : _Out(stdout), _Error(stderr)
{
#ifndef _WIN32 // no memory streams there: nothing is caught
    _Memory = open_memstream(&_Printed, &_Size);
#endif
    if (_Memory) {
        stdout = _Memory;
        stderr = _Memory;
    }
}

LibraryOutput::~LibraryOutput()
{
    Restore();
}

std::string LibraryOutput::Restore()
{
    if (!_Memory)
        return {};
    stdout = _Out;
    stderr = _Error;
    std::fclose(_Memory);
    _Memory = nullptr;
    std::string printed(_Printed, _Size);
    std::free(_Printed);
    _Printed = nullptr;
    return printed;
}

} // namespace TapscribeFuzz
