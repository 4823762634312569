#pragma once
// Waiting for a condition instead of sleeping for a guess: the harness polls
// until the condition holds or the deadline passes, so a slow machine only
// makes a test slower, never wrong.

#include <chrono>
#include <thread>

namespace e2e {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Polls condition every pollInterval until it returns true (then true) or
// timeout has passed (then false, after one last try).
template <typename Condition>
bool waitUntil(Condition condition, Milliseconds timeout, Milliseconds pollInterval = Milliseconds(20))
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;)
    {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(pollInterval);
    }
}

inline void pause(Milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

} // namespace e2e
