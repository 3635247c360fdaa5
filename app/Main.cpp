#include "platform/Platform.h"
#include "app/Program.h"

#include <cstdint>

#ifdef TAPSCRIBE_MIMALLOC
#include <mimalloc.h>

#include <new>

// mimalloc's own operator new is C, which cannot raise bad_alloc: when memory runs out (under
// an address-space limit, as batch systems set one) it aborts the process, leaving every
// temporary file behind. These raise it, as the C++ library's do, so that the song or the run
// that ran out fails with its line. What they return is freed by mimalloc's operator delete.
void* operator new(std::size_t size)
{
    for (;;) {
        if (void* memory = mi_malloc(size))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}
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
