#pragma once
// A private virtual X server for one test: Xvfb picks a free display number
// itself (-displayfd), so tests can run side by side.

#include <string>

#include "ChildProcess.h"

namespace e2e {

class Xvfb
{
public:
    // Starts Xvfb with one screen of the given size (depth 24), no window
    // manager, no TCP. Check started() and error(). The server keeps its
    // state when its last client leaves (-noreset) unless resetWhenIdle is
    // set, as a bare Xvfb started by hand does.
    explicit Xvfb(const std::string& logPath, int width = 1024, int height = 768,
                  Milliseconds timeout = Milliseconds(30000), bool resetWhenIdle = false);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool started() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }  // such as ":3"

private:
    ChildProcess server_;
    std::string display_;
    std::string error_;
};

} // namespace e2e
