/*
 * Starts an Xvfb child process and learns its display number through a pipe. The constructor does
 * all the waiting: it ends with either display_ set, or error_ set and the server stopped.
 */
#include "Xvfb.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace e2e {

Xvfb::Xvfb(const std::string& logPath, int width, int height, Milliseconds timeout,
           bool resetWhenIdle)
{
    int ready[2];
    // Close-on-exec keeps the pipe out of other child processes; the write end is handed to
    // start() by name.
    if (pipe2(ready, O_CLOEXEC) != 0)
    {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"-displayfd", std::to_string(ready[1]), "-screen", "0",
                                     screen, "-nolisten", "tcp"};
    if (!resetWhenIdle)
        args.push_back("-noreset");
    const bool launched = server_.start("Xvfb", args, "", environmentWith("DISPLAY", nullptr),
                                        logPath, logPath, {ready[1]});
    // While this process held a write end, read() could not report the end of the pipe when Xvfb
    // quits.
    close(ready[1]);
    if (!launched)
    {
        close(ready[0]);
        error_ = server_.error() + " (the xvfb package provides Xvfb)";
        return;
    }

    // Xvfb writes the display number and a newline once it accepts clients.
    std::string number;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (number.find('\n') == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
        {
            error_ = "Xvfb did not report a display within " + std::to_string(timeout.count()) +
                     " ms (log: " + logPath + ")";
            break;
        }
        pollfd watch = {ready[0], POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check.
        if (poll(&watch, 1, int(left.count())) <= 0)
            continue;
        char buffer[32];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0)
        {
            error_ = "Xvfb ended before it reported a display (log: " + logPath + ")";
            break;
        }
        // The number may arrive in pieces, so reading goes on until the newline: "3\n" becomes
        // ":3".
        number.append(buffer, size_t(got));
    }
    close(ready[0]);
    if (error_.empty())
        display_ = ":" + number.substr(0, number.find('\n'));
    else
        server_.stop();
}

Xvfb::~Xvfb()
{
    server_.stop();
}

} // namespace e2e
