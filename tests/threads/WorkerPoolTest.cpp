#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "threads/WorkerPool.h"

namespace {

// Runs jobCount jobs on pool and checks each ran once, on a thread the pool has.
void expectEveryJobOnce(WorkerPool& pool, unsigned jobCount)
{
    std::vector<std::atomic<int>> calls(jobCount);
    std::atomic<int> badThread{0};
    pool.run(jobCount, [&](unsigned job, unsigned thread) {
        calls[job].fetch_add(1, std::memory_order_relaxed);
        if (thread >= pool.threadCount())
            badThread.fetch_add(1, std::memory_order_relaxed);
    });
    unsigned wrong = 0;
    for (unsigned j = 0; j < jobCount; ++j)
        wrong += calls[j].load() != 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << jobCount << " jobs on " << pool.threadCount() << " threads";
    EXPECT_EQ(badThread.load(), 0);
}

TEST(WorkerPool, RunsEveryJobExactlyOnceForManyJobAndThreadCounts)
{
    for (unsigned threads : {1u, 2u, 3u, 4u, 8u, 16u})
    {
        WorkerPool pool(threads);
        ASSERT_EQ(pool.threadCount(), threads);
        for (unsigned jobs : {0u, 1u, 2u, threads - 1, threads, threads + 1, 7u, 64u, 1000u, 10007u})
            expectEveryJobOnce(pool, jobs);
    }
}

TEST(WorkerPool, ZeroThreadsMeansTheCallerAlone)
{
    WorkerPool pool(0);
    EXPECT_EQ(pool.threadCount(), 1u);
    expectEveryJobOnce(pool, 5);
}

TEST(WorkerPool, ManyRunsInARowEachSeeTheirOwnJobs)
{
    // A worker that kept the last run's job list, or missed a run, would
    // add to the wrong run's sum or leave this one short.
    WorkerPool pool(4);
    for (unsigned run = 0; run < 2000; ++run)
    {
        const unsigned jobCount = 1 + run % 13;
        std::atomic<unsigned> sum{0};
        pool.run(jobCount, [&](unsigned job, unsigned) {
            sum.fetch_add(run * 100 + job, std::memory_order_relaxed);
        });
        const unsigned expected = jobCount * run * 100 + jobCount * (jobCount - 1) / 2;
        ASSERT_EQ(sum.load(), expected) << "run " << run;
    }
}

TEST(WorkerPool, EveryJobHasReturnedWhenRunReturns)
{
    // Writes without atomics: the caller reads them after run(), which is
    // only right when run() waits for every job (the race is also what the
    // thread checker looks for).
    WorkerPool pool(8);
    std::vector<unsigned> written(4096, 0);
    for (unsigned round = 1; round <= 20; ++round)
    {
        pool.run(unsigned(written.size()), [&](unsigned job, unsigned) {
            volatile unsigned spin = 0;
            for (unsigned i = 0; i < (job % 7) * 50; ++i)
                spin = spin + 1;
            written[job] = round;
        });
        unsigned stale = 0;
        for (unsigned value : written)
            stale += value != round ? 1 : 0;
        ASSERT_EQ(stale, 0u) << "round " << round;
    }
}

// Runs `jobs` jobs on pool that each wait, a bounded number of turns, for
// `meeting` jobs to have begun; the number of threads that took part.
unsigned threadsMeetingIn(WorkerPool& pool, unsigned jobs, int meeting)
{
    std::atomic<unsigned> threadsSeen{0};
    std::atomic<int> arrived{0};
    pool.run(jobs, [&](unsigned, unsigned thread) {
        threadsSeen.fetch_or(1u << thread);
        arrived.fetch_add(1);
        for (long turn = 0; turn < 200000000L && arrived.load() < meeting; ++turn)
            std::this_thread::yield();
    });
    unsigned count = 0;
    for (unsigned bits = threadsSeen.load(); bits; bits &= bits - 1)
        ++count;
    return count;
}

TEST(WorkerPool, MoreThanOneThreadTakesPartWhenJobsWait)
{
    // Jobs that wait until a second thread has come: a pool whose workers
    // never take jobs would leave them waiting, so each waits a bounded
    // number of turns and the check is on the threads seen.
    WorkerPool pool(4);
    EXPECT_GE(threadsMeetingIn(pool, 4, 2), 2u);
}

// Waits up to a deadline for every worker of pool to sleep.
bool everyWorkerFallsAsleep(WorkerPool& pool)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pool.sleepingWorkers() != pool.threadCount() - 1)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(WorkerPool, IdleWorkersSleepAndWakeForTheNextRun)
{
    // Workers that spun on between frames would hold cores the driver's
    // own threads need; workers that slept through a run would leave the
    // caller to do it alone.
    WorkerPool pool(4);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(everyWorkerFallsAsleep(pool)) << pool.sleepingWorkers() << " asleep";
        EXPECT_EQ(threadsMeetingIn(pool, 4, 4), 4u);
        expectEveryJobOnce(pool, 1000);
    }
}

TEST(WorkerPool, DestroysCleanlyWhenIdleOrNeverUsed)
{
    for (unsigned threads : {1u, 2u, 8u})
    {
        { WorkerPool neverUsed(threads); }
        WorkerPool used(threads);
        expectEveryJobOnce(used, 100);
    }
}

TEST(WorkerPool, UsableCoresAreAtLeastOne)
{
    EXPECT_GE(usableCoreCount(), 1u);
}

} // namespace
