#include "songs/SongRunner.h"

#include "songs/SongJob.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <optional>
#include <thread>
#include <utility>

namespace Tapscribe::Songs {

namespace {

class Run {
public:
    Run(const std::vector<SongTask>& tasks, const SongEnvironment& environment, RunObserver& observer)
        : _Tasks(tasks), _Environment(environment), _Observer(observer), _Finished(tasks.size())
    {
        // Maps starts from what the tasks already know; MapsFound adds the rest as songs are read.
        _Counts.Songs = tasks.size();
        for (const SongTask& task : tasks)
            _Counts.Maps += task.Maps;
    }

    // Runs songs until none is left. What escapes a song (memory that ran out even for its
    // report) stops the run: no song is handed out after it, and Rethrow raises it once every
    // job has ended, its files removed as it unwound.
    void Work() noexcept
    {
        try {
            for (;;) {
                std::size_t next = 0;
                {
                    const std::lock_guard lock(_Mutex);
                    if (_Next == _Tasks.size() || _Stopped)
                        return;
                    next = _Next++;
                }
                Progress progress(*this);
                SongReport report = RunSong(_Tasks[next], _Environment, progress);
                _Finish(next, std::move(report));
            }
        } catch (...) {
            const std::lock_guard lock(_Mutex);
            if (!_Stopped)
                _Stopped = std::current_exception();
        }
    }

    void Rethrow() const
    {
        if (_Stopped)
            std::rethrow_exception(_Stopped);
    }

    // Told to the observer as calls of the jobs are, never at once with them.
    void JobsShort(std::size_t started, std::size_t asked, const std::string& reason)
    {
        const std::lock_guard lock(_Mutex);
        _Observer.JobsShort(started, asked, reason);
    }

private:
    class Progress : public SongProgress {
    public:
        explicit Progress(Run& run) : _Run(run) {}
        void MapsFound(std::size_t count) override
        {
            const std::lock_guard lock(_Run._Mutex);
            _Run._Counts.Maps += count;
            _Run._Observer.Progress(_Run._Counts);
        }
        void MapDone(bool failed) override
        {
            const std::lock_guard lock(_Run._Mutex);
            ++_Run._Counts.MapsDone;
            _Run._Counts.Failures += failed ? 1 : 0;
            _Run._Observer.Progress(_Run._Counts);
        }

    private:
        Run& _Run;
    };

    void _Finish(std::size_t song, SongReport report)
    {
        const std::lock_guard lock(_Mutex);
        ++_Counts.SongsDone;
        // A song that failed as a whole has no map failure counted yet.
        _Counts.Failures += static_cast<std::size_t>(
            std::count_if(report.Failures.begin(), report.Failures.end(), [](const SongFailure& failure) { return failure.Map.empty(); }));
        _Finished[song] = std::move(report);
        // If song 1 ends first, it waits because slot 0 is empty; when song 0 ends, the loop hands
        // out 0 and 1 and stops at the empty slot 2.
        for (; _Reported < _Tasks.size() && _Finished[_Reported]; ++_Reported) {
            _Observer.Reported(_Tasks[_Reported], *_Finished[_Reported]);
            // Frees the report at once; _Reported has moved past this slot, so its being empty
            // again stops nothing.
            _Finished[_Reported].reset();
        }
        _Observer.Progress(_Counts);
    }

    const std::vector<SongTask>& _Tasks;
    const SongEnvironment& _Environment;
    RunObserver& _Observer;
    std::mutex _Mutex;
    std::size_t _Next = 0;
    std::exception_ptr _Stopped;
    std::size_t _Reported = 0;
    std::vector<std::optional<SongReport>> _Finished;
    RunProgress _Counts;
};

// Threads joined when the list goes, thrown out of or not, as std::jthread would join them
// (the C++ library of emscripten has no jthread).
class JoinedThreads {
public:
    explicit JoinedThreads(std::size_t count) { _Threads.reserve(count); }
    JoinedThreads(const JoinedThreads&) = delete;
    JoinedThreads& operator=(const JoinedThreads&) = delete;
    // Destroying a std::thread that is still joinable ends the program, so the threads already
    // started must be joined even when starting a later one raises.
    ~JoinedThreads()
    {
        for (std::thread& thread : _Threads)
            thread.join();
    }

    template <typename Function>
    void Start(Function function)
    {
        _Threads.emplace_back(std::move(function));
    }
    std::size_t Count() const { return _Threads.size(); }

private:
    std::vector<std::thread> _Threads;
};

} // namespace

void RunSongs(const std::vector<SongTask>& tasks, const SongEnvironment& environment, std::size_t jobs,
              RunObserver& observer)
{
    Run run(tasks, environment, observer);
    jobs = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(tasks.size(), 1));
    if (jobs == 1) {
        run.Work();
        run.Rethrow();
        return;
    }
    {
        JoinedThreads workers(jobs);
        // A thread that cannot start (a process or memory limit) leaves the songs to those that
        // did, or to this one when none did.
        try {
            for (std::size_t job = 0; job < jobs; ++job)
                workers.Start([&run] { run.Work(); });
        } catch (const std::system_error& error) {
            run.JobsShort(workers.Count(), jobs, error.what());
            if (workers.Count() == 0)
                run.Work();
        }
    }
    run.Rethrow();
}

} // namespace Tapscribe::Songs
