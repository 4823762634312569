#pragma once
// One thread, started once in the constructor, that runs one job at a time
// while its starter goes on with other work: start() hands it a job and
// returns at once, wait() returns when the job has returned. Neither
// allocates.

#include <condition_variable>
#include <mutex>
#include <thread>

class BackgroundWorker
{
public:
    BackgroundWorker();
    ~BackgroundWorker();  // waits for a job under way, then ends the thread

    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Has the thread call job() once; job must stay alive until wait()
    // returns. A job started before is waited for first.
    template <class Job>
    void start(const Job& job)
    {
        startErased(&callJob<Job>, &job);
    }

    // Returns once the job last started has returned; at once when there
    // is none. Everything the job wrote is then seen by the caller.
    void wait();

    // Whether a job was started and not yet waited for.
    bool started() const { return startedJob; }
    // Whether the job started last has returned (or none was started):
    // wait() would return at once. Does not wait.
    bool finished();

private:
    using JobCall = void (*)(const void* job);

    template <class Job>
    static void callJob(const void* job)
    {
        (*static_cast<const Job*>(job))();
    }

    void startErased(JobCall call, const void* job);
    void loop();

    std::mutex mutex;
    std::condition_variable change;  // a job handed over, done, or the end
    JobCall pendingCall = nullptr;   // guarded by mutex: the job to run, until it is done
    const void* pendingJob = nullptr;
    bool running = false;            // guarded by mutex: pendingCall not yet returned
    bool stopping = false;           // guarded by mutex
    bool startedJob = false;         // the starter's own: started and not waited for
    std::thread thread;              // last: starts once the members above are made
};
