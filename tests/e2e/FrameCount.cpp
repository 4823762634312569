/*
 * Prepares a child's environment so that the preloaded counter records its frames in a file, and
 * reads that file back; both calls need the same countFile.
 */
#include "FrameCount.h"

#include <algorithm>
#include <cstdlib>

#include "ChildProcess.h"

namespace e2e {

namespace {

// The = is part of the comparison, so LD_PRELOAD does not match an entry such as LD_PRELOAD_X=1.
bool hasName(const std::string& entry, const std::string& name)
{
    return entry.compare(0, name.size() + 1, name + "=") == 0;
}

} // namespace

std::vector<std::string> withFrameCounter(std::vector<std::string> environment,
                                          const std::string& countFile)
{
    std::string asanOptions;
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&](const std::string& entry) {
                                         // ASAN_OPTIONS= is 13 characters long, so
                                         // ASAN_OPTIONS=a=1 yields a=1: and the inherited options
                                         // stay ahead of the one added below.
                                         if (hasName(entry, "ASAN_OPTIONS"))
                                             asanOptions = entry.substr(13) + ":";
                                         return hasName(entry, "LD_PRELOAD") ||
                                                hasName(entry, "ASAN_OPTIONS") ||
                                                hasName(entry, "TESSARA_FRAME_COUNT_FILE");
                                     }),
                      environment.end());
    environment.push_back("LD_PRELOAD=" TESSARA_FRAME_COUNTER);
    environment.push_back("TESSARA_FRAME_COUNT_FILE=" + countFile);
    // A sanitized program wants its runtime first among the libraries; the
    // counter only wraps one GL call and asks nothing of it.
    environment.push_back("ASAN_OPTIONS=" + asanOptions + "verify_asan_link_order=0");
    return environment;
}

int readFrameCount(const std::string& countFile)
{
    // atoi skips the blanks that pad the count and gives 0 for empty text.
    return std::atoi(readFile(countFile).c_str());
}

} // namespace e2e
