#include "threads/WorkerPool.h"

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

// How many times a waiting thread looks again, giving up its turn in
// between, before it sleeps: about a frame's gap between two passes.
const int kLooksBeforeSleeping = 2000;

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

bool WorkerPool::awaitRun(unsigned seen)
{
    for (int look = 0; look < kLooksBeforeSleeping; ++look)
    {
        if (generation.load(std::memory_order_acquire) != seen)
            return true;
        std::this_thread::yield();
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
