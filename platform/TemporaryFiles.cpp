#include "platform/TemporaryFiles.h"

#include "platform/Platform.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace Tapscribe::TemporaryFiles {

namespace {

// A file at a time per job: a few hundred places cover any number of jobs a machine runs.
constexpr std::size_t Places = 256;
constexpr std::size_t LongestPath = 4096;

enum State : int { Free, Taken, Armed };

// Fixed places, never freed, and a state that a signal handler reads without a lock: it only
// ever sees a whole path.
struct Place {
    std::atomic<int> State{Free};
    int Descriptor = -1;
    std::array<char, LongestPath> Path{};
};

std::array<Place, Places> places;

// Temporary files being made but not yet remembered, and whether a signal has come.
std::atomic<int> making{0};
std::atomic<bool> stopping{false};
std::atomic<bool> removed{false};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// A file takes microseconds to make; a system call that hangs (a lost network drive) must not
// keep the process from ending, so the waits are bounded.
constexpr int Waits = 1 << 20;

template <typename Condition>
void WaitUntil(const Condition& condition) noexcept
{
    for (int wait = 0; wait < Waits && !condition(); ++wait)
        std::this_thread::yield();
}

} // namespace

Making::Making()
{
    Platform::HoldInterrupts();
    making.fetch_add(1);
    if (!stopping.load())
        return;
    making.fetch_sub(1);
    Platform::ReleaseInterrupts();
    // The process is ending: nothing new is made that the handler would miss.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

Making::~Making()
{
    making.fetch_sub(1);
    Platform::ReleaseInterrupts();
}

std::optional<std::size_t> Remember(const std::string& path, int descriptor)
{
    if (path.size() >= LongestPath)
        return std::nullopt;
    for (std::size_t ticket = 0; ticket < Places; ++ticket) {
        int expected = Free;
        if (!places[ticket].State.compare_exchange_strong(expected, Taken))
            continue;
        std::memcpy(places[ticket].Path.data(), path.c_str(), path.size() + 1);
        places[ticket].Descriptor = descriptor;
        places[ticket].State.store(Armed);
        return ticket;
    }
    return std::nullopt;
}

void Forget(std::size_t ticket)
{
    places[ticket].State.store(Free);
}

void RemoveAll() noexcept
{
    if (stopping.exchange(true)) {
        WaitUntil([] { return removed.load(); });
        return;
    }
    WaitUntil([] { return making.load() == 0; });
    for (Place& place : places)
        if (place.State.load() == Armed)
            Platform::RemoveInterrupted(place.Path.data(), place.Descriptor);
    removed.store(true);
}

} // namespace Tapscribe::TemporaryFiles
