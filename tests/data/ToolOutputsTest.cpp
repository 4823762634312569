// Where the vxo tool writes: only a new name or an existing regular file
// that is none of its inputs; a link's target, never the link; whole files
// even when several runs write one path at once.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileFacts.h"
#include "TestFolder.h"
#include "ToolRun.h"
#include "VoxFixture.h"

namespace fs = std::filesystem;

namespace {

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A folder of the test process's own with the inputs of every command: a
// VXO model, the same as a .vox model, a heightmap and its colours.
class ToolOutputsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = freshFolderForThisTest("tool_outputs");
        fs::copy_file("data/tank2.vxo", at("a.vxo"));
        const ToolRun exported = runTool("./vxo export " + at("a.vxo") + " " + at("a.vox"));
        ASSERT_EQ(exported.status, 0) << exported.err;
        writeBytes(at("h.png"), pngFile(3, 2, 0, 8, {0, 0, 255, 255, 128, 0}));
        writeBytes(at("c.png"), pngFile(3, 2, 2, 8, Bytes(18, 90)));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }

    // The four commands that write, with OUT standing for the output.
    std::vector<std::string> writingCommands(const std::string& out) const
    {
        return {"./vxo import " + at("a.vox") + " " + out, "./vxo export " + at("a.vxo") + " " + out,
                "./vxo heightmap " + at("h.png") + " " + out,
                "./vxo preview " + at("a.vxo") + " " + out + " 30 35 16"};
    }

    std::string folder;
};

void expectOneLineNaming(const ToolRun& run, const std::string& path, const std::string& reason)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
}

} // namespace

// A folder (even an empty one), a pipe, a device node and a read-only file
// stay what they were, and nothing else appears beside them.
TEST_F(ToolOutputsTest, RefusesToWriteOverWhatIsNotAWritableRegularFile)
{
    struct Target
    {
        const char* name;
        const char* reason;
        bool (*make)(const std::string& path);
        bool (*unchanged)(const std::string& path);
    };
    const Target targets[] = {
        {"folder", "is a folder", [](const std::string& p) { return fs::create_directory(p); },
         [](const std::string& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"fifo", "not a regular file", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; },
         [](const std::string& p) { return fs::is_fifo(p); }},
        {"device", "not a regular file",
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         [](const std::string& p) { return fs::is_character_file(p); }},
        {"readonly", "is read-only",
         [](const std::string& p) {
             std::ofstream(p) << "kept";
             return chmod(p.c_str(), 0444) == 0;
         },
         [](const std::string& p) { return readWholeFile(p) == "kept" && modeOf(p) == 0444u; }},
    };
    for (const Target& target : targets)
    {
        const std::string out = at(target.name);
        if (!target.make(out))
        {
            std::fprintf(stderr, "note: cannot make a %s here; that case is left out\n", target.name);
            continue;
        }
        const std::set<std::string> before = namesIn(folder);
        for (const std::string& command : writingCommands(out))
        {
            SCOPED_TRACE(command);
            expectOneLineNaming(runTool(command), out, target.reason);
            EXPECT_TRUE(target.unchanged(out));
            EXPECT_EQ(namesIn(folder), before);
        }
    }
}

// A command never writes over one of its own inputs, by whatever name.
TEST_F(ToolOutputsTest, RefusesToWriteOverItsInput)
{
    fs::create_symlink("a.vox", at("link.vox"));
    const std::string cases[][2] = {
        {"./vxo heightmap " + at("h.png") + " " + at("h.png"), "h.png"},
        {"./vxo heightmap " + at("h.png") + " " + at("c.png") + " --colors " + at("c.png"), "c.png"},
        {"./vxo import " + at("a.vox") + " " + at("a.vox"), "a.vox"},
        {"./vxo import " + at("a.vox") + " " + at("link.vox"), "a.vox"},
        {"./vxo export " + at("a.vxo") + " " + at("a.vxo"), "a.vxo"},
        {"./vxo preview " + at("a.vxo") + " " + at("a.vxo"), "a.vxo"},
    };
    const std::set<std::string> before = namesIn(folder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        const std::string input = at(c[1]);
        const std::string bytes = readWholeFile(input);
        expectOneLineNaming(runTool(c[0]), folder + "/", "is the input file");
        EXPECT_EQ(readWholeFile(input), bytes);
        EXPECT_EQ(namesIn(folder), before);
    }
    EXPECT_TRUE(fs::is_symlink(at("link.vox")));
}

// Through a link the file it leads to is written, keeping its mode, and
// the link stays; a name of 254 bytes is written like any other.
TEST_F(ToolOutputsTest, WritesThroughALinkAndUnderTheLongestNames)
{
    const ToolRun direct = runTool("./vxo import " + at("a.vox") + " " + at("direct.vxo"));
    ASSERT_EQ(direct.status, 0) << direct.err;
    fs::create_directory(at("models"));
    std::ofstream(at("models/target.vxo")) << "old";
    chmod(at("models/target.vxo").c_str(), 0600);
    fs::create_symlink("models/target.vxo", at("link.vxo"));
    const ToolRun linked = runTool("./vxo import " + at("a.vox") + " " + at("link.vxo"));
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(at("link.vxo")));
    EXPECT_EQ(readWholeFile(at("models/target.vxo")), readWholeFile(at("direct.vxo")));
    EXPECT_EQ(modeOf(at("models/target.vxo")), 0600u);
    EXPECT_EQ(namesIn(at("models")), std::set<std::string>{"target.vxo"});

    const std::string longName = std::string(250, 'n') + ".vxo";
    for (int run = 0; run < 2; ++run)  // a new file, then over it
    {
        const ToolRun made = runTool("./vxo heightmap " + at("h.png") + " " + at(longName));
        ASSERT_EQ(made.status, 0) << made.err;
    }
    EXPECT_FALSE(readWholeFile(at(longName)).empty());
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"a.vxo", "a.vox", "h.png", "c.png", "direct.vxo",
                                                      "models", "link.vxo", longName}));
}

// Six runs of two commands write one path at once, six times each: every
// run that reports success finds a whole file there, its own or another's.
TEST_F(ToolOutputsTest, RunsWritingOnePathAtOnceEachLeaveAWholeFile)
{
    // A terrain of some megabytes, so that the writes overlap.
    Bytes grey(256 * 256);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = std::uint8_t(i * 7);
    writeBytes(at("big.png"), pngFile(256, 256, 0, 8, grey));
    auto makeA = [&](const std::string& out) { return "./vxo heightmap " + at("big.png") + " " + out; };
    auto makeB = [&](const std::string& out) { return makeA(out) + " --height 200"; };
    ASSERT_EQ(runTool(makeA(at("A.vxo"))).status, 0);
    ASSERT_EQ(runTool(makeB(at("B.vxo"))).status, 0);
    ASSERT_NE(readWholeFile(at("A.vxo")), readWholeFile(at("B.vxo")));

    // The file is read once a check (by cksum), as it stands at that moment.
    const std::string out = at("shared.vxo");
    auto writer = [&](const std::string& command) {
        return "( for i in 1 2 3 4 5 6; do if " + command + " >/dev/null; then sum=$(cksum < " + out +
               "); if [ \"$sum\" = \"$a\" ] || [ \"$sum\" = \"$b\" ]; then echo whole; else echo broken; fi; "
               "else echo failed; fi; done ) & ";
    };
    std::string script = "a=$(cksum < " + at("A.vxo") + "); b=$(cksum < " + at("B.vxo") + "); ";
    for (int w = 0; w < 3; ++w)
        script += writer(makeA(out)) + writer(makeB(out));
    const ToolRun run = runTool("sh -c '" + script + "wait'");
    int whole = 0, broken = 0;
    for (size_t at = run.out.find("whole"); at != std::string::npos; at = run.out.find("whole", at + 1))
        ++whole;
    for (size_t at = run.out.find("broken"); at != std::string::npos; at = run.out.find("broken", at + 1))
        ++broken;
    EXPECT_EQ(broken, 0) << run.out << run.err;
    EXPECT_EQ(whole, 36) << "every run writes its file:\n" << run.out << run.err;
    EXPECT_EQ(namesIn(folder),
              (std::set<std::string>{"a.vxo", "a.vox", "h.png", "c.png", "big.png", "A.vxo", "B.vxo", "shared.vxo"}));
}
