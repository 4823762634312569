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
    {
        std::lock_guard<std::mutex> lock(mutex);
        currentCall = call;
        currentJob = job;
        currentCount = jobCount;
        nextJob.store(0, std::memory_order_relaxed);
        workersDone = 0;
        ++generation;
    }
    wake.notify_all();
    takeJobs(0);
    // Every worker leaves the run before run() returns, so that none still
    // reads the job list when the next run writes it.
    std::unique_lock<std::mutex> lock(mutex);
    allIdle.wait(lock, [&] { return workersDone == workers.size(); });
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

void WorkerPool::workerLoop(unsigned threadIndex)
{
    unsigned seen = 0;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping)
                return;
            seen = generation;
        }
        takeJobs(threadIndex);
        bool last;
        {
            std::lock_guard<std::mutex> lock(mutex);
            last = ++workersDone == workers.size();
        }
        if (last)
            allIdle.notify_one();
    }
}
