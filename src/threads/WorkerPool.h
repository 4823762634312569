#pragma once
// A fixed set of worker threads that run one job list at a time with the
// calling thread: run() hands out job numbers from a shared counter until
// none is left and returns when every job has returned. The threads start
// once, in the constructor; a run allocates nothing.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// The cores this process may run on (its affinity mask); 1 at least.
unsigned usableCoreCount();

class WorkerPool
{
public:
    // threadCount below 1 counts as 1: the calling thread alone.
    explicit WorkerPool(unsigned threadCount);
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The calling thread plus the workers.
    unsigned threadCount() const { return unsigned(workers.size()) + 1; }

    // Workers asleep until the next run: those that waited longer than the
    // short spin after their last run.
    unsigned sleepingWorkers();

    // Calls job(jobIndex, threadIndex) once for every jobIndex in 0 ..
    // jobCount - 1, threadIndex in 0 .. threadCount() - 1 (0 is the caller).
    // Which thread runs which job is left to timing; a job must not call
    // run() on the same pool.
    template <class Job>
    void run(unsigned jobCount, const Job& job)
    {
        if (jobCount == 0)
            return;
        if (workers.empty() || jobCount == 1)
        {
            for (unsigned j = 0; j < jobCount; ++j)
                job(j, 0u);
            return;
        }
        runErased(jobCount, &callJob<Job>, &job);
    }

private:
    using JobCall = void (*)(const void* job, unsigned jobIndex, unsigned threadIndex);

    template <class Job>
    static void callJob(const void* job, unsigned jobIndex, unsigned threadIndex)
    {
        (*static_cast<const Job*>(job))(jobIndex, threadIndex);
    }

    void runErased(unsigned jobCount, JobCall call, const void* job);
    // Takes job numbers of the current run until none is left.
    void takeJobs(unsigned threadIndex);
    void workerLoop(unsigned threadIndex);
    // Waits until the generation is past seen or the pool stops; false
    // when it stops.
    bool awaitRun(unsigned seen);

    std::vector<std::thread> workers;

    // The current run, written by run() before the generation moves on.
    JobCall currentCall = nullptr;
    const void* currentJob = nullptr;
    unsigned currentCount = 0;

    // The next job number to take, on a cache line of its own so that the
    // threads' taking does not slow the reads of the run above.
    alignas(64) std::atomic<unsigned> nextJob{0};
    // Moved on by each run; a worker that sees it move takes part. Workers
    // look at it for a short while before they sleep, so that runs close
    // together (a frame's passes) do not wait for a wake-up, while the
    // cores are left to others (the GL's own threads) between frames.
    alignas(64) std::atomic<unsigned> generation{0};
    // Workers through with the current run.
    alignas(64) std::atomic<unsigned> workersDone{0};

    alignas(64) std::mutex mutex;
    std::condition_variable wake;  // sleeping workers wait here for a new generation
    unsigned sleepers = 0;         // guarded by mutex: workers waiting on wake
    bool stopping = false;         // guarded by mutex
};

