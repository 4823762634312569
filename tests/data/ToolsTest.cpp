// The generator and the vxo tool, run as programs from the program's folder
// where the build puts them next to data/.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneratedData.h"

namespace {

struct ToolRun
{
    int status = -1;
    std::string out, err;
};

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the command with the shell, keeping standard output and error apart.
ToolRun runCommand(const std::string& command)
{
    ToolRun run;
    const std::string errPath = ::testing::TempDir() + "tessara_tool_stderr.txt";
    FILE* pipe = popen((command + " 2>" + errPath).c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = readWhole(errPath);
    return run;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<unsigned char> header(int sizeX, int sizeZ, int sizeY, int paletteSize)
{
    std::vector<unsigned char> bytes = {'V', 'X', 'O', 0};
    for (int value : {sizeX, sizeZ, sizeY, paletteSize})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back((unsigned(value) >> shift) & 0xFF);
    return bytes;
}

} // namespace

// Two runs of the generator write the same bytes.
TEST(Generator, WritesTheSameFilesEveryTime)
{
    const std::string folder = ::testing::TempDir() + "tessara_datagen_again";
    const ToolRun run = runCommand("./tessara-datagen " + folder);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> files = {"target256x256.png", "data/fontcourier.bmp", "data/font.vxo"};
    for (const char* model : kModelFiles)
        files.push_back(model);
    for (const char* map : kHeightmapFiles)
        files.push_back(map);
    for (const std::string& file : files)
    {
        const std::string built = readWhole(file);
        EXPECT_FALSE(built.empty()) << file;
        EXPECT_TRUE(built == readWhole(folder + "/" + file)) << file << " differs between runs";
    }
}

// The description agrees with what the program's reader makes of the file.
TEST(VxoInfo, DescribesAModelAsTheProgramReadsIt)
{
    VoxelObject model;
    ASSERT_TRUE(loadDataFile("data/tank2.vxo", model));
    const ToolRun run = runCommand("./vxo info data/tank2.vxo");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& out = run.out;

    char line[128];
    std::snprintf(line, sizeof line, "size: %d x %d x %d (x, y, z)", model.sizeX, model.sizeY, model.sizeZ);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    std::snprintf(line, sizeof line, "palette: %d entries", model.paletteSize);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    for (int e = 0; e < model.paletteSize; ++e)
    {
        std::snprintf(line, sizeof line, "0x%08X\n", model.palette[e].color);
        EXPECT_NE(out.find(line), std::string::npos) << "entry " << e + 1 << "\n" << out;
    }
    size_t empty = 0;
    for (int c = 0; c < model.sizeX * model.sizeY * model.sizeZ; ++c)
        empty += model.cells[c] == 0;
    EXPECT_NE(out.find("      0  " + std::to_string(empty) + " (empty)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("meshing limits: kept"), std::string::npos) << out;
}

TEST(VxoInfo, TellsWhenAVolumeIsTooBigToMeshWhole)
{
    const ToolRun run = runCommand("./vxo info data/hm1.vxo");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("meshing limits: exceeded"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("x size 256 > 31"), std::string::npos) << run.out;
}

// A file the tool cannot describe gets one line on standard error and
// status 1, and nothing half-printed on standard output.
TEST(VxoInfo, RejectsMalformedFilesWithOneLine)
{
    std::vector<unsigned char> shortCells = header(2, 2, 2, 1);
    shortCells.insert(shortCells.end(), {10, 20, 30, 255, 1, 1, 1});  // 3 of 8 cells
    std::vector<unsigned char> shortPalette = header(1, 1, 1, 3);
    shortPalette.insert(shortPalette.end(), {10, 20, 30, 255, 1});  // 5 of 12 bytes
    std::vector<unsigned char> badMagic = header(1, 1, 1, 0);
    badMagic[2] = 'Q';
    badMagic.push_back(1);
    std::vector<unsigned char> negative = header(-4, 1, 1, 0);
    struct Case { const char* name; std::vector<unsigned char> bytes; };
    const Case cases[] = {
        {"empty", {}},
        {"short_header", {'V', 'X', 'O', 0, 1, 0}},
        {"bad_magic", badMagic},
        {"negative_size", negative},
        {"short_palette", shortPalette},
        {"short_cells", shortCells},
    };
    for (const Case& c : cases)
    {
        const std::string path = ::testing::TempDir() + "tessara_bad_" + c.name + ".vxo";
        writeBytes(path, c.bytes);
        const ToolRun run = runCommand("./vxo info " + path);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    }
    const ToolRun missing = runCommand("./vxo info " + ::testing::TempDir() + "tessara_no_such_file.vxo");
    EXPECT_EQ(missing.status, 1);
}
