#include "app/Platform.h"
#include "app/Program.h"

#include <cstdint>

#ifdef TAPSCRIBE_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

// A large beatmap takes hundreds of megabytes, which then cost a page fault per 2 MiB instead
// of one per 4 KiB. A small one would only pay for clearing pages it does not fill; once a
// large one is met, the memory it leaves serves the maps after it.
void UseLargePagesFor([[maybe_unused]] std::uintmax_t beatmapSize)
{
#ifdef TAPSCRIBE_MIMALLOC
    constexpr std::uintmax_t LargeInput = 16 << 20;
    if (beatmapSize >= LargeInput)
        mi_option_enable(mi_option_large_os_pages);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    Tapscribe::Platform::PrepareProcess();
    return Tapscribe::RunProgram(Tapscribe::Platform::Arguments(argc, argv), UseLargePagesFor);
}
