/*
 * One mutex and one condition variable serve both directions: startErased() sets running to hand a
 * job over, loop() clears it once the job has returned, and wait() sleeps until then.
 */
#include "threads/BackgroundWorker.h"

BackgroundWorker::BackgroundWorker() : thread(&BackgroundWorker::loop, this) {}

BackgroundWorker::~BackgroundWorker()
{
    wait();
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    change.notify_all();
    thread.join();
}

void BackgroundWorker::startErased(JobCall call, const void* job)
{
    wait();
    {
        std::lock_guard<std::mutex> lock(mutex);
        pendingCall = call;
        pendingJob = job;
        running = true;
    }
    startedJob = true;
    change.notify_all();
}

void BackgroundWorker::wait()
{
    // Read without the lock, so starting, waiting and asking finished() must all happen on one
    // thread.
    if (!startedJob)
        return;
    std::unique_lock<std::mutex> lock(mutex);
    change.wait(lock, [this] { return !running; });
    startedJob = false;
}

bool BackgroundWorker::finished()
{
    if (!startedJob)
        return true;
    std::lock_guard<std::mutex> lock(mutex);
    return !running;
}

void BackgroundWorker::loop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        change.wait(lock, [this] { return stopping || running; });
        if (!running)
            return;  // stopping with nothing to run
        const JobCall call = pendingCall;
        const void* job = pendingJob;
        // Unlocked while the job runs, so that finished() can answer at once instead of blocking
        // until the job returns.
        lock.unlock();
        call(job);
        lock.lock();
        running = false;
        change.notify_all();
    }
}
