#pragma once
// The one folder of a test process for every file its tests write: two test
// runs on one machine (or two tests of one run) never share a path.

#include <string>

// A folder made with mkdtemp under ::testing::TempDir() on the first call
// and the same one after it. It goes away with everything in it when the
// process ends, unless a test failed: then it stays for its logs and
// pictures, and a line on standard error names it.
const std::string& testFolder();

// testFolder() + "/" + name.
std::string testFile(const std::string& name);

// A new empty folder testFile(prefix + "_" + the running test's name), for
// a test that looks at everything in its folder.
std::string freshFolderForThisTest(const std::string& prefix);
