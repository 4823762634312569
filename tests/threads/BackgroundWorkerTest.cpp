// The terrain's meshing thread: a job runs while its starter goes on, the
// starter can ask whether it is through without waiting, and what the job
// wrote is the starter's once wait() returns.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "threads/BackgroundWorker.h"

namespace {

// Writes its numbers once let go.
struct GatedJob
{
    std::atomic<bool>* gate;
    std::vector<int>* written;
    void operator()() const
    {
        while (!gate->load())
        {
        }
        for (int i = 0; i < 1000; ++i)
            written->push_back(i);
    }
};

} // namespace

TEST(BackgroundWorker, RunsAJobWhileTheStarterGoesOnAndHandsBackItsWrites)
{
    BackgroundWorker worker;
    EXPECT_TRUE(worker.finished());  // nothing started
    worker.wait();                   // returns at once

    for (int round = 0; round < 3; ++round)
    {
        std::atomic<bool> gate{false};
        std::vector<int> written;
        const GatedJob job{&gate, &written};
        worker.start(job);
        EXPECT_TRUE(worker.started());
        EXPECT_FALSE(worker.finished()) << "the job is held at its gate";
        gate = true;
        worker.wait();
        EXPECT_FALSE(worker.started());
        EXPECT_TRUE(worker.finished());
        ASSERT_EQ(written.size(), 1000u);
        EXPECT_EQ(written.back(), 999);
    }
}

TEST(BackgroundWorker, ADestroyedWorkerFirstLetsItsJobEnd)
{
    std::atomic<bool> gate{true};
    std::vector<int> written;
    const GatedJob job{&gate, &written};
    {
        BackgroundWorker worker;
        worker.start(job);
    }
    EXPECT_EQ(written.size(), 1000u);
}
