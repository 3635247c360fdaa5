#pragma once

#include "songs/SongTask.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tapscribe::Songs {

struct RunProgress {
    std::size_t SongsDone = 0;
    std::size_t Songs = 0;
    std::size_t MapsDone = 0;
    std::size_t Maps = 0; // known so far: an archive's beatmaps count once it is opened
    std::size_t Failures = 0;
};

// Told of a run's course. Calls never overlap, whatever the number of jobs.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void Progress(const RunProgress& progress) = 0;
    // Each song's report, in the order of the tasks.
    virtual void Reported(const SongTask& task, const SongReport& report) = 0;
    // Only started of the jobs asked for could start, for the reason given; the songs run in
    // those (or on the calling thread when none started).
    virtual void JobsShort(std::size_t /*started*/, std::size_t /*asked*/, const std::string& /*reason*/) {}
};

// Converts the songs, jobs at a time. With one job everything runs on the calling thread,
// which starts none; with more, the reports still come in the order of the tasks, so the
// run's outputs are the same for any number of jobs. Memory grows with the jobs, not with
// the songs: a song's beatmaps and files are released when its job ends. What escapes a song
// (memory that runs out even for its report) ends the run and is raised here once every job
// has ended.
void RunSongs(const std::vector<SongTask>& tasks, const SongEnvironment& environment, std::size_t jobs,
              RunObserver& observer);

} // namespace Tapscribe::Songs
