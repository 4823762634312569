// Opening the data files: only a regular file opens; anything else (missing,
// a directory, a named pipe that nothing writes to, a device) gives the
// "invalid file" line on standard output and a line on standard error that
// names the path and the working folder, and returns at once.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "SceneFixtures.h"
#include "voxel/DataFile.h"

namespace {

struct Captured
{
    FILE* stream;
    std::string out, err;
};

Captured openCapturing(const char* path)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Captured c;
    c.stream = openDataFile(path);
    c.out = ::testing::internal::GetCapturedStdout();
    c.err = ::testing::internal::GetCapturedStderr();
    return c;
}

struct PathCase
{
    const char* name;
    const char* path;
    std::function<bool(const std::string& path)> make;  // prepares the path; false when it cannot
    DataFileKind kind;
    const char* why;  // what the standard error line says about it
};

TEST(DataFile, OpensOnlyRegularFilesAndNamesWhatItCouldNotUse)
{
    ScopedWorkingDirectory dir;
    dir.writeDataBytes("model.vxo", "VXO!");
    const PathCase cases[] = {
        {"regular file", "data/model.vxo", nullptr, DataFileKind::Regular, ""},
        {"missing", "data/none.vxo", nullptr, DataFileKind::Missing, "No such file or directory"},
        {"missing folder", "elsewhere/hm1.vxo", nullptr, DataFileKind::Missing,
         "No such file or directory"},
        {"directory", "data/dir.vxo",
         [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; },
         DataFileKind::NotRegular, "not a regular file"},
        {"named pipe", "data/pipe.vxo",
         [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; },
         DataFileKind::NotRegular, "not a regular file"},
        {"device", "/dev/zero", nullptr, DataFileKind::NotRegular, "not a regular file"},
        {"link to a pipe", "data/link.vxo",
         [](const std::string& p) { return symlink("pipe.vxo", p.c_str()) == 0; },
         DataFileKind::NotRegular, "not a regular file"},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.make)
        {
            ASSERT_TRUE(c.make(c.path));
        }
        EXPECT_EQ(probeDataFile(c.path), c.kind);

        const Captured opened = openCapturing(c.path);
        if (c.kind == DataFileKind::Regular)
        {
            ASSERT_NE(opened.stream, nullptr);
            char bytes[5] = {};
            EXPECT_EQ(std::fread(bytes, 1, 4, opened.stream), 4u);
            EXPECT_STREQ(bytes, "VXO!");
            std::fclose(opened.stream);
            EXPECT_EQ(opened.out, "");
            EXPECT_EQ(opened.err, "");
            continue;
        }
        EXPECT_EQ(opened.stream, nullptr);
        EXPECT_EQ(opened.out, "invalid file\n");
        EXPECT_EQ(opened.err, std::string("tessara: cannot use ") + c.path + ": " + c.why +
                                  " (working folder " + dir.folder + ")\n");
    }
}

} // namespace
