// The generator and the vxo tool, run as programs from the program's folder
// where the build puts them next to data/.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneratedData.h"
#include "NullDevice.h"
#include "TestFolder.h"
#include "ToolRun.h"
#include "VoxFixture.h"
#include "voxel/VxoFile.h"

namespace {

// Replaces the file at path with exactly these bytes; binary mode keeps line ends as they are. The
// stream closes on return, so a tool started afterwards finds the whole file.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds the 20 bytes that open a .vxo file: the four magic bytes, then four 32-bit numbers. The
// sizes go in as x, z, y, not x, y, z. A caller with a complete file in mind appends 4 bytes for
// each palette entry and then one byte for each cell.
std::vector<unsigned char> header(int sizeX, int sizeZ, int sizeY, int paletteSize)
{
    std::vector<unsigned char> bytes = {'V', 'X', 'O', 0};
    // Each number goes out low byte first: 257 becomes 01 01 00 00. The cast to unsigned gives a
    // negative size its two's complement bytes, so -4 becomes FC FF FF FF.
    for (int value : {sizeX, sizeZ, sizeY, paletteSize})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back((unsigned(value) >> shift) & 0xFF);
    return bytes;
}

} // namespace

// Two runs of the generator write the same bytes.
TEST(Generator, WritesTheSameFilesEveryTime)
{
    // The second run writes below a folder of its own, under the same relative names as the files
    // of the build in the current folder, so one list of names serves both sides.
    const std::string folder = testFile("datagen_again");
    const ToolRun run = runTool("./tessara-datagen " + folder);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> files = {"target256x256.png", "data/fontcourier.bmp", "data/font.vxo"};
    for (const std::string& model : kModelPaths)
        files.push_back(model);
    for (const char* map : kHeightmapFiles)
        files.push_back(map);
    for (const std::string& file : files)
    {
        const std::string built = readWholeFile(file);
        // readWholeFile gives an empty string for a file it cannot open, so without this check two
        // missing files would count as equal.
        EXPECT_FALSE(built.empty()) << file;
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(built == readWholeFile(folder + "/" + file)) << file << " differs between runs";
    }
}

// The description agrees with what the program's reader makes of the file.
TEST(VxoInfo, DescribesAModelAsTheProgramReadsIt)
{
    VoxelObject model;
    ASSERT_TRUE(loadDataFile("data/tank2.vxo", model));
    const ToolRun run = runTool("./vxo info data/tank2.vxo");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& out = run.out;

    char line[128];
    // The expected text is made from the loaded model, so the test needs no change when the
    // generated tank does. The order here is x, y, z, while the file's header stores z before y.
    std::snprintf(line, sizeof line, "size: %d x %d x %d (x, y, z)", model.sizeX, model.sizeY, model.sizeZ);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    std::snprintf(line, sizeof line, "palette: %d entries", model.paletteSize);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    for (int e = 0; e < model.paletteSize; ++e)
    {
        // The line end in the pattern makes the colour the last thing on its line. The message
        // counts entries from 1, as the cells do: value 0 is an empty cell and value 1 names
        // palette[0].
        std::snprintf(line, sizeof line, "0x%08X\n", model.palette[e].color);
        EXPECT_NE(out.find(line), std::string::npos) << "entry " << e + 1 << "\n" << out;
    }
    // Each comparison adds 1 for a cell of value 0, so the sum is the count that the tool's row
    // for value 0 must show.
    size_t empty = 0;
    for (int c = 0; c < model.sizeX * model.sizeY * model.sizeZ; ++c)
        empty += model.cells[c] == 0;
    EXPECT_NE(out.find("      0  " + std::to_string(empty) + " (empty)\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("meshing limits"), std::string::npos) << out;
}

// The faces and quads of a volume drawn as a model: the quads are what the
// program's mesher makes when the model is drawn; the faces are counted
// here, every direction but the bottom, against empty cells or the outside.
TEST(VxoInfo, CountsFacesAndTheMeshersQuads)
{
    NullDevice engine;
    for (const char* path : {"data/tank2.vxo", "data/hm1.vxo", "data/font.vxo"})
    {
        SCOPED_TRACE(path);
        VoxelObject model;
        ASSERT_TRUE(loadDataFile(path, model));
        // centred is set before render, because the mesh is made when the model is drawn;
        // primitiveCount is read only after that.
        model.builder.centred = true;
        model.render(engine.driver, irr::core::aabbox3df());
        // A quad is drawn as two triangles, so half the primitives are the quads.
        const unsigned long long quads = model.primitiveCount / 2;
        unsigned long long faces = 0;
        // A neighbour outside the volume counts as empty, so a voxel at the border shows its outer
        // face. The range tests come first and short-circuit, which keeps getVoxel from being
        // asked for a cell outside the volume.
        auto empty = [&model](int x, int y, int z) {
            return x < 0 || y < 0 || z < 0 || x >= model.sizeX || y >= model.sizeY || z >= model.sizeZ ||
                   model.getVoxel(x, y, z) == 0;
        };
        // Each voxel adds one for each open side among the five counted; y - 1, the bottom, is
        // left out. A lone voxel gives 5 faces, and two side by side along x give 8, since each
        // hides one side of the other.
        for (int y = 0; y < model.sizeY; ++y)
            for (int z = 0; z < model.sizeZ; ++z)
                for (int x = 0; x < model.sizeX; ++x)
                    if (model.getVoxel(x, y, z) != 0)
                        faces += empty(x, y + 1, z) + empty(x - 1, y, z) + empty(x + 1, y, z) +
                                 empty(x, y, z - 1) + empty(x, y, z + 1);
        const ToolRun run = runTool(std::string("./vxo info ") + path);
        ASSERT_EQ(run.status, 0) << run.err;
        char line[160];
        // The ratio is rounded to two places in the same way as the tool's text must be: 40 faces
        // in 16 quads would read 2.50. The pattern ends with a line end, so nothing may follow the
        // ratio.
        std::snprintf(line, sizeof line, "drawn as a model: %llu visible faces, %llu greedy quads, %.2f faces per quad\n",
                      faces, quads, double(faces) / double(quads));
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
        EXPECT_EQ(run.out.find("meshing limits"), std::string::npos) << run.out;
        // Equal numbers would mean that no two faces were merged; in each of these models the
        // mesher must join some.
        EXPECT_GT(faces, quads);
    }
}

// A file the tool cannot describe gets one line on standard error and
// status 1, and nothing half-printed on standard output.
TEST(VxoInfo, RejectsMalformedFilesWithOneLine)
{
    // 2 x 2 x 2 needs 8 cell bytes. The header and the one palette entry are complete, so the data
    // runs out among the cells.
    std::vector<unsigned char> shortCells = header(2, 2, 2, 1);
    shortCells.insert(shortCells.end(), {10, 20, 30, 255, 1, 1, 1});  // 3 of 8 cells
    // Three entries need 12 bytes, so this file ends inside the second entry, before any cell.
    std::vector<unsigned char> shortPalette = header(1, 1, 1, 3);
    shortPalette.insert(shortPalette.end(), {10, 20, 30, 255, 1});  // 5 of 12 bytes
    std::vector<unsigned char> badMagic = header(1, 1, 1, 0);
    badMagic[2] = 'Q';
    badMagic.push_back(1);
    std::vector<unsigned char> negative = header(-4, 1, 1, 0);
    struct Case { const char* name; std::vector<unsigned char> bytes; };
    // The name of a case goes into its file's name and into the trace, so a failure tells which
    // kind of damage was let through.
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
        const std::string path = testFile(std::string("bad_") + c.name + ".vxo");
        writeBytes(path, c.bytes);
        const ToolRun run = runTool("./vxo info " + path);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        // This must come before the next check: on an empty string size() - 1 wraps round to npos,
        // which is also what find returns, and the comparison would hold.
        ASSERT_FALSE(run.err.empty());
        // The first line end is also the last character, so the message is one complete line and
        // no more.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    }
    // A file that cannot be opened ends with the same status as a malformed one; 2 is kept for
    // wrong usage.
    const ToolRun missing = runTool("./vxo info " + testFile("no_such_file.vxo"));
    EXPECT_EQ(missing.status, 1);
}

// A file read through a pipe is the same file: no size is taken from the
// stream's position.
TEST(VxoTool, ReadsFilesThroughAPipe)
{
    const ToolRun direct = runTool("./vxo info data/tank2.vxo");
    // Standard input is a pipe here, so the tool cannot seek in it or learn its length ahead of
    // reading.
    const ToolRun piped = runTool("cat data/tank2.vxo | ./vxo info /dev/stdin");
    // Both statuses are asserted before the outputs are cut: without a line end in the output,
    // find gives npos and substr throws.
    ASSERT_EQ(piped.status, 0) << piped.err;
    ASSERT_EQ(direct.status, 0);
    // The comparison starts at the first line end, so the first lines may differ between the two
    // paths while the rest must agree.
    EXPECT_EQ(piped.out.substr(piped.out.find('\n')), direct.out.substr(direct.out.find('\n')));
    const std::string png = testFile("piped.png");
    const ToolRun preview = runTool("cat data/tank2.vxo | ./vxo preview /dev/stdin " + png + " 30 35 64");
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_FALSE(readWholeFile(png).empty());
}

// A volume with a size of 0 holds no cell: the preview shows the backdrop.
TEST(VxoTool, PreviewsAVolumeWithASizeOfZero)
{
    // The triples are in the header's order x, z, y, so each axis is 0 once.
    for (const auto& sizes : {std::vector<int>{0, 8, 8}, std::vector<int>{8, 0, 8}, std::vector<int>{8, 8, 0}})
    {
        // One palette entry follows the header and no cell does: 0 x 8 x 8 is 0 cells, which makes
        // the file complete.
        std::vector<unsigned char> bytes = header(sizes[0], sizes[1], sizes[2], 1);
        bytes.insert(bytes.end(), {200, 100, 50, 255});
        const std::string path = testFile("zero.vxo");
        const std::string png = testFile("zero.png");
        // The rounds share one picture name, so a picture left by the round before would pass the
        // check for a non-empty file.
        std::remove(png.c_str());
        writeBytes(path, bytes);
        const ToolRun run = runTool("./vxo preview " + path + " " + png + " 30 35 32");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(readWholeFile(png).empty());
        const ToolRun info = runTool("./vxo info " + path);
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("0 visible faces, 0 greedy quads"), std::string::npos) << info.out;
    }
}

// Numbers must be whole (or finite reals for angles) and in range; anything
// else is wrong usage: status 2, the reason and the usage on standard error.
TEST(VxoTool, RefusesBadArgumentsAsWrongUsage)
{
    const std::string png = testFile("args.png");
    const std::string vxo = testFile("args.vxo");
    // The prefixes end in a space, so what a case adds becomes the next argument. For the preview
    // these are the yaw, the pitch and the side in pixels.
    const std::string preview = "./vxo preview data/tank2.vxo " + png + " ";
    const std::string heightmap = "./vxo heightmap data/target.png " + vxo + " ";
    // The quotes are for the shell: '' arrives as an empty argument and ' 64' keeps its space.
    // Some numbers are well formed but out of range, such as a yaw of 400, a pitch of 91, a side
    // of 15 or 4097 and a height of 0 or 257. Others fail by their form, such as 30x or 0x10, and
    // 1e999 is too large for a double.
    const std::string cases[] = {
        preview + "abc", preview + "30x", preview + "nan", preview + "inf", preview + "1e999",
        preview + "400", preview + "30 abc", preview + "30 91", preview + "30 35 16x",
        preview + "30 35 15", preview + "30 35 4097", preview + "30 35 32.5", preview + "30 35 ''",
        heightmap + "--height 0", heightmap + "--height 257", heightmap + "--height 64x",
        heightmap + "--height", heightmap + "--depth 3", "./vxo", "./vxo frobnicate x",
        "./vxo import only-one.vox", "./vxo export a b c",
        // A number is its digits and nothing else; an option is given once;
        // no argument is empty.
        heightmap + "--height ' 64'", heightmap + "--height +64", heightmap + "--height '64 '",
        heightmap + "--height 9 --height 9", heightmap + "--colors ''",
        heightmap + "--colors data/target.png --colors data/target.png", preview + "' 30'",
        preview + "+30", preview + "0x10", preview + "'30 '", preview + "30 35 ' 64'", preview + "30 35 +64",
        "./vxo import '' " + vxo, "./vxo heightmap data/target.png ''", "./vxo info ''",
    };
    for (const std::string& command : cases)
    {
        SCOPED_TRACE(command);
        // Removed before each run, so that the empty read at the end of the loop shows that this
        // command wrote no picture.
        std::remove(png.c_str());
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: vxo"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(readWholeFile(png).empty());
    }
    // The same prefix with good numbers must work, which shows that the refusals above came from
    // the arguments. A leading minus belongs to the number and does not start an option, and 16 is
    // the smallest side, as 15 is refused above.
    const ToolRun fine = runTool(preview + "-30.5 -10 16");
    EXPECT_EQ(fine.status, 0) << fine.err;
}

// Help that was asked for is a result, so it comes with status 0 on standard output. After a
// mistake the usage goes to standard error with status 2.
TEST(VxoTool, HelpGoesToStandardOutput)
{
    const ToolRun run = runTool("./vxo --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
    for (const char* command : {"vxo info", "vxo preview", "vxo import", "vxo export", "vxo heightmap", "vxo turntable"})
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
}

// export then import gives back every generated file byte for byte.
TEST(VxoTool, ExportThenImportGivesBackTheGeneratedFiles)
{
    std::vector<std::string> files = {"data/font.vxo"};
    for (const std::string& model : kModelPaths)
        files.push_back(model);
    for (const char* map : kHeightmapFiles)
        files.push_back(map);
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        // Both names are used again for each file. The status of each run is therefore asserted:
        // after a failed run the comparison could read what an earlier round left.
        const std::string vox = testFile("round.vox");
        const std::string back = testFile("round.vxo");
        const ToolRun out = runTool("./vxo export " + file + " " + vox);
        ASSERT_EQ(out.status, 0) << out.err;
        const ToolRun in = runTool("./vxo import " + vox + " " + back);
        ASSERT_EQ(in.status, 0) << in.err;
        EXPECT_TRUE(readWholeFile(file) == readWholeFile(back));
    }
}

// What a run that fails must leave: one line naming the file, status 1,
// and neither the output nor a temporary file of it.
void expectFailureWithoutOutput(const std::string& command, const std::string& named,
                                const std::string& output)
{
    SCOPED_TRACE(command);
    // An output left by an earlier run would look like one written by this command, so it goes
    // first.
    std::remove(output.c_str());
    const ToolRun run = runTool(command);
    EXPECT_EQ(run.status, 1);
    // ASSERT in a void helper leaves only the helper: the checks below are skipped, but the
    // calling test goes on. It also guards the next line, which would hold for an empty string.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    // The temporary file bears the output's name with .partial added, so a change of that suffix
    // in the tool has to be made here too.
    EXPECT_FALSE(std::filesystem::exists(output + ".partial"));
}

TEST(VxoTool, ExportRefusesWhatAModelCannotHold)
{
    const std::string dir = testFolder() + "/";
    // A .vox model holds at most 256 cells along an axis, and this volume has 257 along x. It is
    // otherwise complete: one palette entry and 257 cells that use it.
    std::vector<unsigned char> wide = header(257, 1, 1, 1);
    wide.insert(wide.end(), {1, 2, 3, 255});
    wide.insert(wide.end(), 257, 1);
    // The palette has one entry, but the second cell has the value 2 and so names an entry that
    // does not exist.
    std::vector<unsigned char> noEntry = header(2, 1, 1, 1);
    noEntry.insert(noEntry.end(), {1, 2, 3, 255, 1, 2});
    writeBytes(dir + "tessara_wide.vxo", wide);
    writeBytes(dir + "tessara_no_entry.vxo", noEntry);
    for (const char* name : {"tessara_wide.vxo", "tessara_no_entry.vxo"})
        expectFailureWithoutOutput("./vxo export " + dir + name + " " + dir + "tessara_refused.vox",
                                   dir + name, dir + "tessara_refused.vox");
}

TEST(VxoTool, ImportsAScene)
{
    const std::string dir = testFolder() + "/";
    // Two one-cell models, the second moved 3 cells up (z in the file).
    const Bytes children = [] {
        Bytes out;
        for (const Bytes& part : {sizeChunk(1, 1, 1), voxelChunk({{0, 0, 0, 5}}), sizeChunk(1, 1, 1),
                                  voxelChunk({{0, 0, 0, 9}}), transformChunk(0, 1, 0, {}),
                                  groupChunk(1, {2, 4}), transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
                                  transformChunk(4, 5, 0, {{"_t", triple(0, 0, 3)}}), shapeChunk(5, {1})})
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }();
    writeBytes(dir + "tessara_scene.vox", voxFile(150, children));
    // Without this, a file from an earlier run could be loaded below in place of the one this
    // import writes.
    std::remove((dir + "tessara_scene.vxo").c_str());
    const ToolRun run = runTool("./vxo import " + dir + "tessara_scene.vox " + dir + "tessara_scene.vxo");
    ASSERT_EQ(run.status, 0) << run.err;
    // z points up in a .vox file and y does in the volume. The cells end up at heights 0 and 3, so
    // the volume is 4 high with two empty layers between them.
    EXPECT_NE(run.out.find("1 x 4 x 1 (x, y, z), 2 voxels, 2 colours"), std::string::npos) << run.out;
    VoxelObject model;
    ASSERT_TRUE(loadDataFile((dir + "tessara_scene.vxo").c_str(), model));
    // The import numbers the colours in use afresh: 5 becomes 1 and 9 becomes 2, which leaves a
    // palette of just two entries.
    EXPECT_EQ(model.getVoxel(0, 0, 0), 1u);
    EXPECT_EQ(model.getVoxel(0, 3, 0), 2u);
    // Default palette entries 5 and 9, as stored bytes, lightened on load.
    EXPECT_EQ(model.palette[0].color, vxoPaletteColor(0xff, 0xff, 0x33, 0xff).color);
    EXPECT_EQ(model.palette[1].color, vxoPaletteColor(0xff, 0xcc, 0x99, 0xff).color);

    const ToolRun info = runTool("./vxo info " + dir + "tessara_scene.vox");
    ASSERT_EQ(info.status, 0) << info.err;
    // The nodes add up as 0, 2 and 4 for the transforms, 1 for the group, 3 and 5 for the shapes.
    for (const char* line : {"version: 150\n", "models: 2\n", "scene nodes: 6 (3 transforms, 1 groups, 2 shapes)",
                             "colours used: 2, from the default palette"})
        EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;

    Bytes broken = voxFile(150, children);
    // The cut is made after the file is built, so the lengths stored ahead of the data still count
    // the 7 bytes that are gone.
    broken.resize(broken.size() - 7);
    writeBytes(dir + "tessara_broken.vox", broken);
    expectFailureWithoutOutput("./vxo import " + dir + "tessara_broken.vox " + dir + "tessara_out.vxo",
                               dir + "tessara_broken.vox", dir + "tessara_out.vxo");
    // info takes no output file; the last name only fills the helper's parameter, and no file of
    // that name may exist afterwards.
    expectFailureWithoutOutput("./vxo info " + dir + "tessara_broken.vox", dir + "tessara_broken.vox",
                               dir + "tessara_none");
}

TEST(VxoTool, MakesATerrainFromAHeightmapImage)
{
    const std::string dir = testFolder() + "/";
    // 3 by 2 grey picture; top row 0 0 255, bottom row 255 128 0.
    writeBytes(dir + "tessara_hm.png", pngFile(3, 2, 0, 8, {0, 0, 255, 255, 128, 0}));
    // Colour type 2 has three bytes a pixel, so 3 x 2 pixels take 18 bytes. All are 90, which
    // makes the whole picture one colour.
    writeBytes(dir + "tessara_hm_colours.png", pngFile(3, 2, 2, 8, Bytes(18, 90)));
    // 2 by 2 does not match the 3 by 2 heights, so this picture is refused as their colours.
    writeBytes(dir + "tessara_hm_small.png", pngFile(2, 2, 0, 8, {1, 2, 3, 4}));
    writeBytes(dir + "tessara_hm_bad.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    const std::string out = dir + "tessara_hm.vxo";
    std::remove(out.c_str());
    const ToolRun run = runTool("./vxo heightmap " + dir + "tessara_hm.png " + out + " --height 9");
    ASSERT_EQ(run.status, 0) << run.err;
    VoxelObject terrain;
    ASSERT_TRUE(loadDataFile(out.c_str(), terrain));
    EXPECT_EQ(terrain.sizeX, 3);
    EXPECT_EQ(terrain.sizeY, 9);
    EXPECT_EQ(terrain.sizeZ, 2);
    // z = 0 is the picture's bottom row, so the rows are read from the bottom up. With a height of
    // 9, grey 0 gives 1 and grey 255 gives 1 + 8 = 9. For 128 the share is 128 * 8 / 255 = 4.02,
    // which rounds to 4 and gives 5. A column filled to the top has no free cell above its ground,
    // and groundHeight answers -1.
    EXPECT_EQ(groundHeight(terrain, 0, 0), -1);  // 255: solid to the top
    EXPECT_EQ(groundHeight(terrain, 1, 0), 5);   // 1 + round(128 * 8 / 255)
    EXPECT_EQ(groundHeight(terrain, 2, 0), 1);
    EXPECT_EQ(groundHeight(terrain, 2, 1), -1);

    const ToolRun coloured = runTool("./vxo heightmap " + dir + "tessara_hm.png " + out +
                                        " --colors " + dir + "tessara_hm_colours.png");
    ASSERT_EQ(coloured.status, 0) << coloured.err;
    ASSERT_TRUE(loadDataFile(out.c_str(), terrain));
    // The colour picture has a single colour, so the palette has one entry. No --height is given
    // in this run, so the 64 below is the default.
    EXPECT_EQ(terrain.paletteSize, 1);
    EXPECT_EQ(terrain.sizeY, 64);

    expectFailureWithoutOutput("./vxo heightmap " + dir + "tessara_hm.png " + dir + "tessara_x.vxo --colors " +
                                   dir + "tessara_hm_small.png",
                               dir + "tessara_hm_small.png", dir + "tessara_x.vxo");
    expectFailureWithoutOutput("./vxo heightmap " + dir + "tessara_hm_bad.png " + dir + "tessara_x.vxo",
                               dir + "tessara_hm_bad.png", dir + "tessara_x.vxo");
}

// The image's header is checked before the engine decodes it: sizes whose
// 4 w h wraps at 32 bits (which made the engine's loader write rows past
// its buffer), a header announcing gigabytes, and a header cut short are
// each refused with one line; 4096 on a side is taken, 4097 refused.
TEST(VxoTool, RefusesHeightmapHeadersBeforeDecoding)
{
    const std::string dir = freshFolderForThisTest("headers") + "/";
    const Bytes good = pngFile(2, 2, 0, 8, {1, 2, 3, 4});
    const std::string tooLarge = " pixels, more than 4096 on a side";
    // For the first size 4 * 32768 * 32769 is 4295098368, which wraps at 32 bits to 131072, a
    // small and plausible number. In the last case 33 bytes are the 8 of the signature and the 25
    // of the header chunk. A cut at 24 falls right behind the width and the height, so both can be
    // read although the header is not whole.
    const struct { const char* name; Bytes png; std::string why; } refused[] = {
        {"wraps.png", pngOfZeroRows(32768, 32769, 6, 8, 3), "the image is 32768 by 32769" + tooLarge},
        {"bomb.png", pngOfZeroRows(20000, 20000, 0, 1, 0), "the image is 20000 by 20000" + tooLarge},
        {"wide.png", pngOfZeroRows(4097, 1, 0, 8, 1), "the image is 4097 by 1" + tooLarge},
        {"cut.png", Bytes(good.begin(), good.begin() + 24), "the PNG header is cut short (24 of 33 bytes)"},
    };
    for (const auto& r : refused)
    {
        const std::string in = dir + r.name;
        writeBytes(in, r.png);
        expectFailureWithoutOutput("./vxo heightmap " + in + " " + dir + "out.vxo", in, dir + "out.vxo");
        // The helper only looks for the file's name in the message, so a second run compares the
        // full text.
        EXPECT_EQ(runTool("./vxo heightmap " + in + " " + dir + "out.vxo").err, "vxo: " + in + ": " + r.why + "\n");
    }
    // As the colour image too.
    const std::string heights = dir + "heights.png", colours = dir + "colours.png";
    // The heights are a good picture here, so the refusal can only concern the colours. Its text
    // gives their size as too large, not as different from the heights.
    writeBytes(heights, pngFile(2, 2, 0, 8, {1, 2, 3, 4}));
    writeBytes(colours, pngOfZeroRows(32768, 32769, 6, 8, 3));
    const ToolRun colouredRun = runTool("./vxo heightmap " + heights + " " + dir + "out.vxo --colors " + colours);
    EXPECT_EQ(colouredRun.status, 1);
    EXPECT_EQ(colouredRun.err, "vxo: " + colours + ": the image is 32768 by 32769" + tooLarge + "\n");

    const std::string edge = dir + "edge.png";
    writeBytes(edge, pngOfZeroRows(4096, 1, 0, 8, 1));
    // A height of 2 keeps the volume small: 4096 x 2 x 1 is 8192 cells.
    const ToolRun run = runTool("./vxo heightmap " + edge + " " + dir + "edge.vxo --height 2");
    ASSERT_EQ(run.status, 0) << run.err;
    VoxelObject terrain;
    ASSERT_TRUE(loadDataFile((dir + "edge.vxo").c_str(), terrain));
    EXPECT_EQ(terrain.sizeX, 4096);
    EXPECT_EQ(terrain.sizeZ, 1);
}
