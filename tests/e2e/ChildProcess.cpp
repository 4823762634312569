/*
 * Starts a program with fork and exec, follows it until it is reaped, and ends it on request or on
 * destruction. start() builds everything before the fork, then blocks on a pipe until the child
 * has either reported a failed step or replaced itself through exec. From then on the state is
 * pid_, reaped_ and status_, which reap() alone advances after a start; running(), waitForExit()
 * and stop() all go through it. The exit status is therefore filled in only once one of these has
 * noticed the end.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

int openOutput(const std::string& path)
{
    if (path.empty())
        return open("/dev/null", O_WRONLY | O_CLOEXEC);
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// The result points into the strings passed in, so they must outlive it and stay unchanged. The
// closing null is how exec finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& folder, const std::vector<std::string>& environment,
                         const std::string& stdoutPath, const std::string& stderrPath,
                         const std::vector<int>& keepOpen)
{
    error_.clear();
    status_ = ExitStatus();
    reaped_ = false;

    const int out = openOutput(stdoutPath);
    const int err = openOutput(stderrPath);
    if (out < 0 || err < 0)
    {
        error_ = "cannot open the output files " + stdoutPath + " / " + stderrPath + ": " +
                 std::strerror(errno);
        if (out >= 0)
            close(out);
        if (err >= 0)
            close(err);
        return false;
    }

    // The child reports a failed chdir or exec through this pipe; a
    // successful exec closes it empty.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
    {
        error_ = std::string("pipe: ") + std::strerror(errno);
        close(out);
        close(err);
        return false;
    }

    // Everything the child needs is built before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<std::string> argStrings;
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = environment;
    std::vector<char*> argv = pointersTo(argStrings);
    std::vector<char*> envp = pointersTo(envStrings);
    // "ls" is looked up in PATH, while "/bin/ls" or "./ls" is executed as it stands.
    const bool searchPath = program.find('/') == std::string::npos;

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
    {
        error_ = std::string("fork: ") + std::strerror(errno);
        close(out);
        close(err);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0)
    {
        // Own process group, so that stop() also reaches anything it starts;
        // and it dies with the test, even when the test is killed on a
        // timeout and has no chance to clean up.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended between fork and prctl, no death signal would ever come; a changed
        // parent number reveals that.
        if (getppid() != parent)
            _exit(127);
        int stage = 0;
        if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            stage = 1;
        // Close-on-exec, so that the program started holds no stray copy:
        // dup2 gives standard input one without the flag. When standard
        // input was closed, the open itself lands on it and loses the flag.
        const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (stage == 0 && devNull < 0)
            stage = 1;
        if (stage == 0 && devNull != STDIN_FILENO && dup2(devNull, STDIN_FILENO) < 0)
            stage = 1;
        if (stage == 0 && devNull == STDIN_FILENO && fcntl(devNull, F_SETFD, 0) != 0)
            stage = 1;
        // Descriptor flags belong to each process, so clearing close-on-exec here leaves the
        // parent's own descriptors as they were.
        for (int fd : keepOpen)
            if (stage == 0 && fcntl(fd, F_SETFD, 0) != 0)
                stage = 1;
        if (stage == 0 && !folder.empty() && chdir(folder.c_str()) != 0)
            stage = 2;
        if (stage == 0)
        {
            if (searchPath)
                execvpe(argv[0], argv.data(), envp.data());
            else
                execve(argv[0], argv.data(), envp.data());
            stage = 3;
        }
        const int failure[2] = {stage, errno};
        ssize_t ignored = write(report[1], failure, sizeof failure);
        (void)ignored;
        // _exit skips the exit handlers and stream buffers copied from the parent, which exit
        // would run and flush a second time.
        _exit(127);
    }

    close(out);
    close(err);
    // The parent's write end must go before the read, or a successful exec would never show as end
    // of file and the read would hang.
    close(report[1]);
    int failure[2] = {0, 0};
    ssize_t got;
    do
        got = read(report[0], failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    pid_ = pid;
    if (got == ssize_t(sizeof failure))
    {
        const char* what = failure[0] == 1 ? "redirect its output"
                         : failure[0] == 2 ? "change to its folder"
                                           : "execute it";
        error_ = "cannot start " + program + ": cannot " + what + " (" + std::strerror(failure[1]) +
                 ")";
        // The child is already on its way to _exit, so this wait is short and leaves no zombie.
        reap(true);
        return false;
    }
    return true;
}

// Returns true when nothing is left to wait for, which includes a child never started.
bool ChildProcess::reap(bool block)
{
    if (pid_ < 0 || reaped_)
        return true;
    int raw = 0;
    pid_t done;
    do
        done = waitpid(pid_, &raw, block ? 0 : WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0)
        return false;
    // A waitpid error also counts as reaped, so no caller keeps polling; status_ then keeps its
    // defaults.
    reaped_ = true;
    if (done == pid_)
    {
        status_.ended = true;
        status_.exited = WIFEXITED(raw);
        // An exit with 3 gives code 3 and signal 0; a death by SIGKILL gives code -1 and signal 9.
        status_.code = status_.exited ? WEXITSTATUS(raw) : -1;
        status_.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    }
    return true;
}

bool ChildProcess::running()
{
    return pid_ >= 0 && !reap(false);
}

bool ChildProcess::waitForExit(Milliseconds timeout)
{
    return waitUntil([this] { return !running(); }, timeout, Milliseconds(10));
}

void ChildProcess::stop(Milliseconds grace)
{
    // Once reaped, the number may belong to another process, so nothing may be signalled after
    // that.
    if (!running())
        return;
    // The negative number addresses the child's whole process group, the positive one the child
    // itself.
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    if (!waitForExit(grace))
    {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        reap(true);
    }
}

std::string describe(const ExitStatus& status)
{
    if (!status.ended)
        return "still running";
    if (status.exited)
        return "exit status " + std::to_string(status.code);
    return "signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
}

std::vector<std::string> environmentWith(const std::string& name, const std::string* value)
{
    std::vector<std::string> result;
    // The "=" keeps longer names apart: removing PATH leaves PATHEXT=... in place.
    const std::string prefix = name + "=";
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0)
            result.push_back(*entry);
    if (value)
        result.push_back(prefix + *value);
    return result;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace e2e
