// Output files: what stands at the path is written only when it is a new
// name or a regular file, links lead to the file that is written, and a
// failed or refused write leaves the folder as it was.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/OutputFile.h"
#include "output/OutputPath.h"
#include "FileFacts.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool writeText(const std::string& path, const std::string& text, std::string& reason,
               const OutputRules& rules = OutputRules())
{
    return writeOutputFile(path, {{text.data(), text.size()}}, rules, reason);
}

class OutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = freshFolderForThisTest("output");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
};

} // namespace

// Each of these stays as it was, is named in one reason, and no temporary
// file is left beside it.
TEST_F(OutputFileTest, RefusesWhatIsNotANewNameOrAWritableRegularFile)
{
    fs::create_directory(at("folder"));
    fs::create_directory(at("empty"));
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    const bool device = mknod(at("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    writeWhole(at("readonly"), "kept");
    chmod(at("readonly").c_str(), 0444);
    writeWhole(at("input"), "the input");
    fs::create_symlink("loop-b", at("loop-a"));
    fs::create_symlink("loop-a", at("loop-b"));
    fs::create_symlink("folder", at("link-to-folder"));
    writeWhole(at("plain"), "plain");

    struct Case
    {
        std::string path, reason;
    };
    std::vector<Case> cases = {
        {at("folder"), "is a folder"},
        {at("empty"), "is a folder"},
        {at("link-to-folder"), "is a folder"},
        {at("fifo"), "not a regular file"},
        {at("readonly"), "is read-only"},
        {at("input"), "is the input file"},
        {at("loop-a"), "too many levels of symbolic links"},
        {at("missing/out"), "no such file or folder"},
        {at("plain/out"), "not a folder"},
        {at("loop-a/out"), "too many levels of symbolic links"},
        {at("new-folder/"), "names a folder"},
        {"", "an empty file name"},
    };
    if (device)
        cases.push_back({at("device"), "not a regular file"});
    else
        std::fprintf(stderr, "note: no device node without the right to make one; the fifo stands for it\n");

    const std::set<std::string> before = namesIn(folder);
    OutputRules rules;
    rules.inputs = {at("input")};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_FALSE(writeText(c.path, "new bytes", reason, rules));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        EXPECT_EQ(namesIn(folder), before);
    }
    EXPECT_TRUE(fs::is_empty(at("folder")));
    EXPECT_TRUE(fs::is_empty(at("empty")));
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    if (device)
    {
        EXPECT_TRUE(fs::is_character_file(at("device")));
    }
    EXPECT_EQ(readWhole(at("readonly")), "kept");
    EXPECT_EQ(modeOf(at("readonly")), 0444u);
    EXPECT_EQ(readWhole(at("input")), "the input");
    EXPECT_TRUE(fs::is_symlink(at("loop-a")));

    // A reason left from a refusal does not refuse the next write.
    std::string reason = "is a folder";
    EXPECT_TRUE(writeText(at("fresh"), "fine", reason, rules)) << reason;
    EXPECT_TRUE(writeText(at("plain"), "fine", reason, rules)) << reason;
    rules.newFileOnly = true;
    EXPECT_TRUE(writeText(at("fresh-too"), "fine", reason, rules)) << reason;
}

// The input is found by what it is, not by how it is named: through a
// hard link, a symbolic link or another spelling of its path.
TEST_F(OutputFileTest, RefusesTheInputUnderAnyName)
{
    writeWhole(at("input"), "the input");
    ASSERT_EQ(link(at("input").c_str(), at("hard").c_str()), 0);
    fs::create_symlink("input", at("soft"));
    OutputRules rules;
    rules.inputs = {at("other-input-that-is-missing"), at("soft")};
    for (const std::string& path : {at("input"), at("hard"), at("soft"), folder + "/./input"})
    {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_FALSE(writeText(path, "new bytes", reason, rules));
        EXPECT_EQ(reason, "is the input file");
        EXPECT_EQ(readWhole(at("input")), "the input");
    }
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"input", "hard", "soft"}));
}

// A link is followed to the end, relative to the folder of each link; the
// file at the end is written (or made, when the link leads to a new name)
// and every link stays a link.
TEST_F(OutputFileTest, WritesTheFileALinkLeadsTo)
{
    fs::create_directory(at("elsewhere"));
    writeWhole(at("elsewhere/target"), "old");
    fs::create_symlink("elsewhere/target", at("link"));
    fs::create_symlink("link", at("link-to-link"));
    fs::create_symlink("new-target", at("elsewhere/dangling"));
    fs::create_symlink(at("elsewhere/dangling"), at("absolute"));

    std::string reason;
    ASSERT_TRUE(writeText(at("link-to-link"), "through two links", reason)) << reason;
    EXPECT_EQ(readWhole(at("elsewhere/target")), "through two links");
    EXPECT_TRUE(fs::is_symlink(at("link")));
    EXPECT_TRUE(fs::is_symlink(at("link-to-link")));

    ASSERT_TRUE(writeText(at("absolute"), "a new file", reason)) << reason;
    EXPECT_EQ(readWhole(at("elsewhere/new-target")), "a new file");
    EXPECT_TRUE(fs::is_symlink(at("elsewhere/dangling")));
    EXPECT_TRUE(fs::is_symlink(at("absolute")));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"elsewhere", "link", "link-to-link", "absolute"}));
    EXPECT_EQ(namesIn(at("elsewhere")), (std::set<std::string>{"target", "dangling", "new-target"}));
}

// A new file is 0644 less the umask; a replaced file keeps its mode.
TEST_F(OutputFileTest, GivesNewFilesTheUsualModeAndKeepsAnExistingFilesMode)
{
    const mode_t saved = umask(027);
    std::string reason;
    const bool fresh = writeText(at("new"), "new", reason);
    umask(saved);
    ASSERT_TRUE(fresh) << reason;
    EXPECT_EQ(modeOf(at("new")), 0640u);

    for (unsigned mode : {0600u, 0755u, 0620u})
    {
        SCOPED_TRACE(mode);
        writeWhole(at("existing"), "old");
        chmod(at("existing").c_str(), mode);
        ASSERT_TRUE(writeText(at("existing"), "replaced", reason)) << reason;
        EXPECT_EQ(readWhole(at("existing")), "replaced");
        EXPECT_EQ(modeOf(at("existing")), mode);
    }
}

// The temporary name stays within the name limit beside the longest names.
TEST_F(OutputFileTest, WritesNamesAtTheLengthLimit)
{
    // One byte, then two-byte characters: the temporary name keeps part of
    // the name and must not cut a character in half.
    std::string accented = "a";
    for (int i = 0; i < 126; ++i)
        accented += "\xc3\xa9";
    for (const std::string& name : {std::string(254, 'n'), std::string(255, 'm'), accented})
    {
        SCOPED_TRACE(name.size());
        std::string reason;
        ASSERT_TRUE(writeText(at(name), "long name", reason)) << reason;
        EXPECT_EQ(readWhole(at(name)), "long name");
        ASSERT_TRUE(writeText(at(name), "again", reason)) << reason;
        EXPECT_EQ(readWhole(at(name)), "again");
        EXPECT_EQ(namesIn(folder), std::set<std::string>{name});
        fs::remove(at(name));
    }
}

// A write that fails half way (here at a file size limit) leaves the old
// file whole and no temporary file; the reason is the system's.
TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    writeWhole(at("existing"), "the old bytes");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(100000, 'x');
        std::string reason;
        const bool written = writeText(at("existing"), big, reason) || writeText(at("new"), big, reason);
        _exit(!written && reason == "File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail as it should";
    EXPECT_EQ(readWhole(at("existing")), "the old bytes");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"existing"});
}

// A name chosen to be new is never written over, not even when a link
// that leads nowhere holds it.
TEST_F(OutputFileTest, ANewFileOnlyWriteLeavesATakenNameAlone)
{
    writeWhole(at("taken"), "first");
    fs::create_symlink("nowhere", at("dangling"));
    OutputRules rules;
    rules.newFileOnly = true;
    for (const char* name : {"taken", "dangling"})
    {
        SCOPED_TRACE(name);
        std::string reason;
        bool taken = false;
        EXPECT_FALSE(writeOutputFile(at(name), {{"x", 1}}, rules, reason, &taken));
        EXPECT_TRUE(taken);
        EXPECT_EQ(reason, "already exists");
    }
    EXPECT_EQ(readWhole(at("taken")), "first");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"taken", "dangling"}));

    std::string reason;
    bool taken = true;
    ASSERT_TRUE(writeOutputFile(at("free"), {{"ab", 2}, {"cd", 2}}, rules, reason, &taken)) << reason;
    EXPECT_FALSE(taken);
    EXPECT_EQ(readWhole(at("free")), "abcd");
}

// Writers in several processes at once, each writing the one path again
// and again: every write that reports success leaves a whole file there
// (one writer's or another's), and no temporary file stays.
TEST_F(OutputFileTest, WritersAtTheSameTimeEachLeaveAWholeFile)
{
    const int writers = 4, rounds = 25;
    const size_t size = 300000;
    auto contentOf = [size](int writer) { return std::string(size, char('a' + writer)); };
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const std::string mine = contentOf(w);
            int failures = 0;
            for (int r = 0; r < rounds; ++r)
            {
                std::string reason;
                if (!writeText(at("shared"), mine, reason))
                {
                    ++failures;
                    continue;
                }
                const std::string found = readWhole(at("shared"));
                if (found.size() != size || found != std::string(size, found[0]))
                    _exit(2);  // missing or half a file after a success
            }
            _exit(failures == rounds ? 3 : 0);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "a writer died";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: a reported success left no whole file; 3: never written";
    }
    const std::string last = readWhole(at("shared"));
    ASSERT_EQ(last.size(), size);
    EXPECT_EQ(last, std::string(size, last[0]));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"shared"});
}

// The folder checks say which of the usual faults it is.
TEST_F(OutputFileTest, FolderChecksNameTheFault)
{
    fs::create_directory(at("folder"));
    writeWhole(at("file"), "x");
    fs::create_symlink("loop-b", at("loop-a"));
    fs::create_symlink("loop-a", at("loop-b"));
    fs::create_symlink("folder", at("link"));
    const std::pair<std::string, std::string> cases[] = {
        {at("missing"), "no such file or folder"},
        {at("file"), "not a folder"},
        {at("file/below"), "not a folder"},
        {at("loop-a"), "too many levels of symbolic links"},
        {at("loop-a/below"), "too many levels of symbolic links"},
        {at("folder"), ""},
        {at("link"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        std::string reason;
        EXPECT_EQ(checkFolder(c.first, reason), c.second.empty());
        EXPECT_EQ(checkWritableFolder(c.first, reason), c.second.empty());
        if (!c.second.empty())
        {
            EXPECT_EQ(reason, c.second);
        }
    }
}
