#include "app/TemporaryFiles.h"

#include "app/Platform.h"

#include <array>
#include <atomic>
#include <cstring>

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

static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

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
    for (Place& place : places)
        if (place.State.load() == Armed)
            Platform::RemoveInterrupted(place.Path.data(), place.Descriptor);
}

} // namespace Tapscribe::TemporaryFiles
