#include "threads/WorkerPool.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#define TESSARA_SPIN_PAUSE() _mm_pause()
#else
#define TESSARA_SPIN_PAUSE() ((void)0)
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

unsigned usableCoreCount()
{
#ifdef _WIN32
    DWORD_PTR processMask = 0, systemMask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) && processMask)
    {
        unsigned count = 0;
        for (; processMask; processMask &= processMask - 1)
            ++count;
        return count;
    }
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return unsigned(count);
    }
#endif
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

WorkerPool::WorkerPool(unsigned threadCount)
{
    const unsigned workerCount = threadCount > 1 ? threadCount - 1 : 0;
    workers.reserve(workerCount);
    for (unsigned w = 0; w < workerCount; ++w)
        workers.emplace_back(&WorkerPool::workerLoop, this, w + 1);
}

namespace {

// How long a worker keeps looking for the next run before it sleeps: long
// enough for the gap between two passes of one frame (a few microseconds),
// far shorter than the gap between frames, in which the driver draws and
// shows the picture on threads of its own that a spinning worker would
// keep from a core. It looks without giving up its turn: a yield per look
// is a system call, and on a busy machine a look can cost a whole time
// slice of another process.
const std::chrono::microseconds kSpinBeforeSleeping(200);

// Looks between two readings of the clock.
const int kLooksPerClockReading = 64;

} // namespace

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void WorkerPool::runErased(unsigned jobCount, JobCall call, const void* job)
{
    currentCall = call;
    currentJob = job;
    currentCount = jobCount;
    nextJob.store(0, std::memory_order_relaxed);
    workersDone.store(0, std::memory_order_relaxed);
    // Publishes the run: a worker that sees the new generation sees it all.
    generation.fetch_add(1, std::memory_order_release);
    {
        // A worker about to sleep checks the generation under the lock, so
        // it either sees the new one or is woken here.
        std::lock_guard<std::mutex> lock(mutex);
        if (sleepers > 0)
            wake.notify_all();
    }
    takeJobs(0);
    // Every worker leaves the run before run() returns, so that none still
    // reads the job list when the next run writes it.
    const unsigned workerCount = unsigned(workers.size());
    for (int look = 0; workersDone.load(std::memory_order_acquire) != workerCount; ++look)
        if (look > 64)
            std::this_thread::yield();
}

void WorkerPool::takeJobs(unsigned threadIndex)
{
    const JobCall call = currentCall;
    const void* job = currentJob;
    const unsigned count = currentCount;
    for (;;)
    {
        const unsigned j = nextJob.fetch_add(1, std::memory_order_relaxed);
        if (j >= count)
            break;
        call(job, j, threadIndex);
    }
}

unsigned WorkerPool::sleepingWorkers()
{
    std::lock_guard<std::mutex> lock(mutex);
    return sleepers;
}

bool WorkerPool::awaitRun(unsigned seen)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point sleepAt = Clock::now() + kSpinBeforeSleeping;
    for (;;)
    {
        for (int look = 0; look < kLooksPerClockReading; ++look)
        {
            if (generation.load(std::memory_order_acquire) != seen)
                return true;
            TESSARA_SPIN_PAUSE();
        }
        if (Clock::now() >= sleepAt)
            break;
    }
    std::unique_lock<std::mutex> lock(mutex);
    ++sleepers;
    wake.wait(lock, [&] {
        return stopping || generation.load(std::memory_order_acquire) != seen;
    });
    --sleepers;
    return !stopping;
}

void WorkerPool::workerLoop(unsigned threadIndex)
{
    unsigned seen = 0;
    for (;;)
    {
        if (!awaitRun(seen))
            return;
        seen = generation.load(std::memory_order_acquire);
        takeJobs(threadIndex);
        workersDone.fetch_add(1, std::memory_order_release);
    }
}
