#pragma once
// A child process with its output in files: started with fork/exec in a
// chosen folder and environment, waited for with a deadline, killed when its
// owner goes away so that no test leaves a program running.

#include <string>
#include <sys/types.h>
#include <vector>

#include "Deadline.h"

namespace e2e {

struct ExitStatus
{
    bool ended = false;      // the child has been reaped
    bool exited = false;     // ended through exit or return from main
    int code = -1;           // exit status when exited
    int signal = 0;          // the signal that ended it otherwise
};

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (a path, or a name looked up in PATH) with args in
    // folder, with exactly environment ("NAME=value" entries). stdout and
    // stderr go to the given files (created or truncated); an empty name
    // sends that stream to /dev/null. Extra file descriptors in keepOpen are
    // inherited by the child under the same numbers. Returns false with a
    // reason in error() when the program could not be started.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::string& folder, const std::vector<std::string>& environment,
               const std::string& stdoutPath, const std::string& stderrPath,
               const std::vector<int>& keepOpen = {});

    // True while the child has been started and not yet reaped.
    bool running();

    // Waits up to timeout for the child to end; false if it is still running.
    bool waitForExit(Milliseconds timeout);

    // SIGTERM, then SIGKILL if it has not ended within grace; reaps it.
    void stop(Milliseconds grace = Milliseconds(2000));

    pid_t pid() const { return pid_; }
    const ExitStatus& status() const { return status_; }
    const std::string& error() const { return error_; }

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
    std::string error_;
};

// "exit status 0", "signal 11 (Segmentation fault)", "still running".
std::string describe(const ExitStatus& status);

// The current environment with name removed and, when value is given, set
// to it.
std::vector<std::string> environmentWith(const std::string& name, const std::string* value);

std::string readFile(const std::string& path);

} // namespace e2e
