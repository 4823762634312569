/*
 * Keeps one temporary folder per test process and hands out paths inside it. testFile and
 * freshFolderForThisTest both go through testFolder, whose static object creates the folder on
 * first use and decides at exit whether to delete it.
 */
#include "TestFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Made on the first call of testFolder(), so after GoogleTest's own state,
// and removed before it at exit.
class ProcessFolder
{
public:
    // Remembers the creating process, because a forked child inherits a copy of this object.
    ProcessFolder() : owner_(getpid())
    {
        std::string pattern = ::testing::TempDir() + "tessara-test-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            throw std::runtime_error("cannot make a folder like " + pattern);
        path_ = pattern;
    }

    ~ProcessFolder()
    {
        // A forked child that ends through exit() leaves the folder to its parent.
        if (getpid() != owner_)
            return;
        if (!::testing::UnitTest::GetInstance()->Passed())
        {
            std::fprintf(stderr, "the files of the failed test stay in %s\n", path_.c_str());
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    pid_t owner_;
    std::string path_;
};

} // namespace

const std::string& testFolder()
{
    static const ProcessFolder folder;
    return folder.path();
}

std::string testFile(const std::string& name)
{
    return testFolder() + "/" + name;
}

std::string freshFolderForThisTest(const std::string& prefix)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = testFile(prefix + "_" + (test ? test->name() : "outside"));
    // Clears what an earlier call with the same name left, as when a test is repeated in one
    // process. The suite's name is not part of the path, so prefix must tell apart tests of the
    // same name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
