/*
 * Ends the process through abort, so no catch block can swallow a finding.
 */
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace TapscribeFuzz {

void FuzzFinding(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace TapscribeFuzz
