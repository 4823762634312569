// What a program started by the harness inherits: its three standard
// streams, the descriptors asked for and those the test itself holds open
// across exec, nothing the harness opened for itself on the way.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ChildProcess.h"
#include "TessaraProcess.h"

namespace e2e {
namespace {

// The descriptors of this process that a program it starts inherits.
std::set<int> descriptorsKeptAcrossExec()
{
    std::set<int> kept;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            kept.insert(fd);
    }
    return kept;
}

// The descriptors in the lines "... N -> target" of ls -l on
// /proc/self/fd, less the one ls reads that folder through.
std::set<int> descriptorsListed(const std::string& listing)
{
    std::set<int> listed;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos || line.compare(arrow + 4, 6, "/proc/") == 0)
            continue;
        const size_t number = line.rfind(' ', arrow - 1) + 1;
        listed.insert(std::stoi(line.substr(number, arrow - number)));
    }
    return listed;
}

TEST(ChildProcess, PassesOnlyTheStandardStreamsAndTheDescriptorsAskedFor)
{
    const std::string out = logsFolder() + "/child-descriptors.stdout";
    const int asked = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(asked, 0);
    std::set<int> expected = descriptorsKeptAcrossExec();
    expected.insert({0, 1, 2, asked});

    ChildProcess lister;
    ASSERT_TRUE(lister.start("/bin/ls", {"-l", "/proc/self/fd/"}, "", {}, out, "", {asked}))
        << lister.error();
    ASSERT_TRUE(lister.waitForExit(Milliseconds(10000)));
    close(asked);
    ASSERT_EQ(lister.status().code, 0) << describe(lister.status());

    const std::string listing = readFile(out);
    EXPECT_EQ(descriptorsListed(listing), expected) << listing;
}

} // namespace
} // namespace e2e
