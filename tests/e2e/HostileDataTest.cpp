// The demo given bad files: no data folder at all, each model file in turn
// replaced by garbage, by a truncated copy or by a header announcing 2^30
// cells, a heightmap whose sizes are not multiples of 16, a glyph volume
// far smaller than the sheet, models whose widths overflow the row, named
// pipes and folders in place of data files, font sheets whose BMP
// headers state more pixels than the file holds, or a format the engine
// decodes past its buffers, and target textures whose PNG header states
// sizes that wrap at 32 bits or is cut short. In every case the program must keep
// drawing through all its keys (each file is read again on M), report
// each file it cannot use with its one line per load, and end with
// status 0 when Q is held.

#include "DemoFixture.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "VoxFixture.h"
#include "voxel/VxoFile.h"

namespace e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

void putField(Bytes& file, size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

const size_t kHeaderBytes = kVxoHeaderBytes;

// Bytes that no reader could take for a volume, the same for every run.
Bytes garbage(size_t count)
{
    Bytes bytes(count);
    std::uint32_t state = 0x2545F491u;
    for (std::uint8_t& b : bytes)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = std::uint8_t(state >> 24);
    }
    if (bytes.size() >= 3 && bytes[0] == 'V' && bytes[1] == 'X' && bytes[2] == 'O')
        bytes[0] = 0;
    return bytes;
}

// The first nx by ny by nz cells of a well-formed file (sizes clamped to the
// file's own), as a file of its own with the same palette.
Bytes corner(const Bytes& file, std::int32_t nx, std::int32_t ny, std::int32_t nz)
{
    VxoHeader header{};
    readVxoHeader(file.data(), file.size(), header);  // the fields of any full header
    const std::int32_t sx = header.sizeX, sz = header.sizeZ, colours = header.paletteSize;
    const size_t cellsAt = kHeaderBytes + size_t(colours) * 4;
    Bytes out(file.begin(), file.begin() + std::ptrdiff_t(cellsAt));
    putField(out, 4, nx);
    putField(out, 8, nz);
    putField(out, 12, ny);
    for (std::int32_t y = 0; y < ny; ++y)
        for (std::int32_t z = 0; z < nz; ++z)
            for (std::int32_t x = 0; x < nx; ++x)
                out.push_back(file[cellsAt + size_t(x) + size_t(sx) * (size_t(z) + size_t(sz) * size_t(y))]);
    return out;
}

// A glyph volume 64 wide, 16 high and 1 deep: a quarter of the sheet's
// width, a third of its height, half its depth. Cells of value 1 (the text
// colour) and 2 in a pattern, so that what little is read has faces.
Bytes smallGlyphVolume()
{
    Bytes file = {'V', 'X', 'O', 0};
    file.resize(kHeaderBytes);
    putField(file, 4, 64);
    putField(file, 8, 1);
    putField(file, 12, 16);
    putField(file, 16, 2);
    file.insert(file.end(), {255, 255, 255, 255, 0, 128, 255, 255});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            file.push_back(std::uint8_t((x + y) % 3 == 0 ? 0 : 1 + (x / 8) % 2));
    return file;
}

// A change to the copy of the program's folder; false when it failed.
using Damage = std::function<bool(const std::string& folder)>;

struct Hostile
{
    std::string name;
    std::vector<std::string> removed;  // paths left out of the copy
    Damage damage;                     // then applied to it, when set
    int invalidPerLoad;                // "invalid file" lines per scene load
    int notVxoPerLoad;                 // "not a VXO file" lines per scene load
    bool hasTerrain;                   // a terrain shows, so R visibly changes the picture
    int invalidOnce = 0;               // "invalid file" lines of the one load of a heightmap
    int imagesRefused = 0;             // the font sheet and the target texture refused at start
    std::string cutFile = std::string();  // a VXO file that ends early, named on standard error each load
    int modelsBeyond = 0;              // models of the row standing beyond a terrain, named once each
};

void PrintTo(const Hostile& c, std::ostream* out)
{
    *out << c.name;
}

const char* const kModels[] = {"cavity", "artilery", "soldier1", "tank1",
                               "tank2", "tank3", "artilery2", "balista"};

Damage replaceWithGarbage(const std::string& file)
{
    return [file](const std::string& folder) {
        const std::string path = folder + "/data/" + file;
        const Bytes original = readBytes(path);
        return !original.empty() && writeBytes(path, garbage(original.size()));
    };
}

Damage truncateToHalf(const std::string& file)
{
    return [file](const std::string& folder) {
        const std::string path = folder + "/data/" + file;
        const Bytes original = readBytes(path);
        return original.size() > kHeaderBytes &&
               writeBytes(path, Bytes(original.begin(), original.begin() + std::ptrdiff_t(original.size() / 2)));
    };
}

// The file's own header and contents, but sizes of 1024 cells on all three
// axes: 2^30 cells, of which the file holds a few thousand.
Damage announceTwoTo30Cells(const std::string& file)
{
    return [file](const std::string& folder) {
        const std::string path = folder + "/data/" + file;
        Bytes bytes = readBytes(path);
        if (bytes.size() < kHeaderBytes)
            return false;
        for (size_t at : {4, 8, 12})
            putField(bytes, at, 1024);
        return writeBytes(path, bytes);
    };
}

// A model file of the given width, no height and no depth: a zero size
// means no cells, so the reader takes any width.
Bytes widthOnlyModel(std::int32_t width)
{
    Bytes file = {'V', 'X', 'O', 0};
    file.resize(kHeaderBytes);
    putField(file, 4, width);
    putField(file, 16, 1);
    file.insert(file.end(), {0xc8, 0x64, 0x32, 0xff});
    return file;
}

Damage writeModels(const std::vector<std::string>& files, std::int32_t width)
{
    return [files, width](const std::string& folder) {
        for (const std::string& file : files)
            if (!writeBytes(folder + "/" + file, widthOnlyModel(width)))
                return false;
        return true;
    };
}

// The file replaced by a named pipe that nothing ever writes to, or by a folder.
Damage replaceWithPipe(const std::string& file)
{
    return [file](const std::string& folder) {
        const std::string path = folder + "/" + file;
        return std::remove(path.c_str()) == 0 && mkfifo(path.c_str(), 0600) == 0;
    };
}

Damage replaceWithFolder(const std::string& file)
{
    return [file](const std::string& folder) {
        const std::string path = folder + "/" + file;
        return std::remove(path.c_str()) == 0 && mkdir(path.c_str(), 0700) == 0;
    };
}

// A BMP file: its 54-byte header, then dataBytes bytes of pixels.
Bytes bmpFile(std::int32_t width, std::int32_t height, int bits, size_t dataBytes)
{
    Bytes file(54 + dataBytes, 0x5a);
    file[0] = 'B';
    file[1] = 'M';
    putField(file, 2, std::int32_t(file.size()));
    putField(file, 6, 0);
    putField(file, 10, 54);
    putField(file, 14, 40);
    putField(file, 18, width);
    putField(file, 22, height);
    putField(file, 26, 1 | (bits << 16));  // one plane, then the bits per pixel
    putField(file, 30, 0);
    putField(file, 34, 0);
    for (size_t at : {38, 42, 46, 50})
        putField(file, at, 0);
    return file;
}

Damage writeFont(const Bytes& bytes)
{
    return [bytes](const std::string& folder) {
        return writeBytes(folder + "/data/fontcourier.bmp", bytes);
    };
}

Damage writeTexture(const Bytes& bytes)
{
    return [bytes](const std::string& folder) {
        return writeBytes(folder + "/target256x256.png", bytes);
    };
}

// The shipped texture cut inside its IHDR chunk.
Damage cutTextureHeader()
{
    return [](const std::string& folder) {
        const std::string path = folder + "/target256x256.png";
        const Bytes whole = readBytes(path);
        return whole.size() > 24 && writeBytes(path, Bytes(whole.begin(), whole.begin() + 24));
    };
}

Hostile withOnce(Hostile c, int invalidOnce, int imagesRefused)
{
    c.invalidOnce = invalidOnce;
    c.imagesRefused = imagesRefused;
    return c;
}

Hostile withModelsBeyond(Hostile c, int modelsBeyond)
{
    c.modelsBeyond = modelsBeyond;
    return c;
}

Hostile cutShort(Hostile c, const std::string& cutFile)
{
    c.cutFile = cutFile;
    return c;
}

std::vector<Hostile> hostileCases()
{
    std::vector<Hostile> cases;
    cases.push_back(withOnce(Hostile{"NoDataFolder", {"data"}, nullptr, 10, 0, false}, 0, 1));
    for (const char* model : kModels)
    {
        const std::string file = std::string(model) + ".vxo";
        cases.push_back(Hostile{std::string("Garbage_") + model, {}, replaceWithGarbage(file), 0, 1, true});
        cases.push_back(cutShort(Hostile{std::string("Truncated_") + model, {}, truncateToHalf(file), 0, 0, true},
                                 "data/" + file));
        cases.push_back(Hostile{std::string("TwoTo30Cells_") + model, {}, announceTwoTo30Cells(file), 0, 1, true});
    }
    // 200 by 50 by 170 cells: no size a multiple of 16; the first load and
    // every fourth M show it. Cut to 192 wide, it ends before the last two
    // models of the row.
    cases.push_back(withModelsBeyond(Hostile{"HeightmapNotMultipleOf16", {},
                                             [](const std::string& folder) {
                                                 const std::string path = folder + "/data/hm1.vxo";
                                                 const Bytes whole = readBytes(path);
                                                 return whole.size() > kHeaderBytes &&
                                                        writeBytes(path, corner(whole, 200, 50, 170));
                                             },
                                             0, 0, true},
                                     2));
    cases.push_back(Hostile{"GlyphVolume64x16x1", {},
                            [](const std::string& folder) {
                                return writeBytes(folder + "/data/font.vxo", smallGlyphVolume());
                            },
                            0, 0, true});
    // Row positions that pass 2^31: the third model would wrap back into
    // view. The six after the two wide ones stand beyond the terrain.
    cases.push_back(withModelsBeyond(Hostile{"ModelWidth2To31", {},
                                             writeModels({"data/cavity.vxo", "data/artilery.vxo"},
                                                         2147483647),
                                             0, 0, true},
                                     6));
    {
        std::vector<std::string> all;
        for (const char* model : kModels)
            all.push_back(std::string("data/") + model + ".vxo");
        cases.push_back(Hostile{"EightModelsWidth2To28", {}, writeModels(all, 268435455), 0, 0, true});
    }
    // Nothing is ever written to a pipe: opening one would wait for good.
    // The first load reads hm1, the first M hm2.
    cases.push_back(withOnce(Hostile{"PipeAsHeightmap1", {}, replaceWithPipe("data/hm1.vxo"), 0, 0, false}, 1, 0));
    cases.push_back(withOnce(Hostile{"PipeAsHeightmap2", {}, replaceWithPipe("data/hm2.vxo"), 0, 0, true}, 1, 0));
    cases.push_back(Hostile{"PipeAsModel", {}, replaceWithPipe("data/tank1.vxo"), 1, 0, true});
    cases.push_back(Hostile{"PipeAsGlyphVolume", {}, replaceWithPipe("data/font.vxo"), 1, 0, true});
    cases.push_back(withOnce(Hostile{"PipeAsFont", {}, replaceWithPipe("data/fontcourier.bmp"), 0, 0, true}, 0, 1));
    cases.push_back(withOnce(Hostile{"PipeAsTexture", {}, replaceWithPipe("target256x256.png"), 0, 0, true}, 0, 1));
    cases.push_back(withOnce(Hostile{"FolderAsHeightmap1", {}, replaceWithFolder("data/hm1.vxo"), 0, 0, false}, 1, 0));
    cases.push_back(withOnce(Hostile{"FolderAsFont", {}, replaceWithFolder("data/fontcourier.bmp"), 0, 0, true}, 0, 1));
    cases.push_back(withOnce(Hostile{"FolderAsTexture", {}, replaceWithFolder("target256x256.png"), 0, 0, true}, 0, 1));
    // Font sheets that made the engine's BMP reader write or read out of bounds.
    cases.push_back(withOnce(Hostile{"Font60000x60000Over1000Bytes", {}, writeFont(bmpFile(60000, 60000, 24, 1000)), 0, 0, true}, 0, 1));
    cases.push_back(withOnce(Hostile{"FontWidth2To31", {}, writeFont(bmpFile(2147483647, 2, 24, 1000)), 0, 0, true}, 0, 1));
    cases.push_back(withOnce(Hostile{"Font16Bit113x78", {}, writeFont(bmpFile(113, 78, 16, 228 * 78)), 0, 0, true}, 0, 1));
    // A texture whose 4 w h wraps at 32 bits: the engine's loader allocated
    // one row and wrote the next ones past it.
    cases.push_back(withOnce(Hostile{"Texture32768x32769Wraps", {}, writeTexture(pngOfZeroRows(32768, 32769, 6, 8, 3)), 0, 0, true}, 0, 1));
    cases.push_back(withOnce(Hostile{"TextureHeaderCut", {}, cutTextureHeader(), 0, 0, true}, 0, 1));
    return cases;
}

int countLinesStartingWith(const std::string& output, const std::string& prefix)
{
    std::istringstream lines(output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

int countLinesEndingWith(const std::string& output, const std::string& suffix)
{
    std::istringstream lines(output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        count += line.size() >= suffix.size() &&
                 line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
    return count;
}

class HostileDataTest : public DemoTest, public ::testing::WithParamInterface<Hostile>
{
protected:
    // A key tap, then proof that the program is still there and drawing.
    void tapAndCheck(const std::string& key)
    {
        ASSERT_TRUE(x->tapKey(key)) << key;
        // The program handles the key between two frames; give it a few.
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, key));
        ASSERT_FALSE(x->grab(window).empty()) << "the window is gone after " << key;
    }
};

TEST_P(HostileDataTest, KeepsRunningThroughEveryKeyAndQuitsWithStatusZero)
{
    const Hostile& c = GetParam();
    RunFolderCopy folder(c.removed);
    ASSERT_TRUE(folder.ready()) << folder.error();
    if (c.damage)
    {
        ASSERT_TRUE(c.damage(folder.path())) << "cannot prepare the files in " << folder.path();
    }

    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    const Picture polygon = waitForFirstFrame("polygon");
    ASSERT_EQ(countPixels(polygon, polygon.whole(), kUnpainted), 0) << "no first frame";

    // Voxel mode: with a terrain loaded the whole picture changes.
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("r"));
    if (c.hasTerrain)
    {
        const Picture voxel = waitForPicture("voxel", [&](const Picture& p) {
            return changedFraction(polygon, p, 8) > 0.15;
        });
        EXPECT_GT(changedFraction(polygon, voxel, 8), 0.15) << "R did not change the picture";
    }
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("p"));
    // Scroll toward the far corner of the map in voxel mode, then back in
    // polygon mode with wireframe on.
    ASSERT_TRUE(x->holdKey("Right", Milliseconds(600)));
    ASSERT_TRUE(x->holdKey("Up", Milliseconds(600)));
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("r"));
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("w"));
    ASSERT_TRUE(x->holdKey("Left", Milliseconds(400)));
    ASSERT_TRUE(x->holdKey("Down", Milliseconds(400)));
    // Two more loads: every file is read again, the heightmap is the next.
    const int loads = 3;
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("m"));
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("r"));
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("m"));
    ASSERT_NO_FATAL_FAILURE(tapAndCheck("r"));
    const Picture last = shoot("last");
    EXPECT_EQ(countPixels(last, last.whole(), kUnpainted), 0);

    ASSERT_TRUE(x->pressKey("q"));
    const bool ended = demo->process().waitForExit(kExitTimeout);
    x->releaseKey("q");
    ASSERT_TRUE(ended) << "still running " << kExitTimeout.count() << " ms after Q";
    EXPECT_TRUE(demo->process().status().exited && demo->process().status().code == 0)
        << describe(demo->process().status()) << "; stderr:\n" << demo->standardError();

    // The engine logs its own lines to the same output (version, system,
    // renderer, textures and fonts it could not load): only the program's
    // two lines are counted.
    const std::string output = demo->standardOutput();
    const int invalid = c.invalidPerLoad * loads + c.invalidOnce;
    EXPECT_EQ(countOutputLines(output, "invalid file"), invalid) << output;
    EXPECT_EQ(countOutputLines(output, "not a VXO file"), c.notVxoPerLoad * loads) << output;
    // Each file it could not use is named on standard error, with the
    // working folder, a file that ends early with what it lacks, and each
    // model standing beyond the terrain once; nothing else is written there.
    const std::string errors = demo->standardError();
    const int cutLines = c.cutFile.empty() ? 0 : loads;
    EXPECT_EQ(countLinesStartingWith(errors, "tessara: cannot use "), invalid + c.imagesRefused) << errors;
    EXPECT_EQ(countLinesStartingWith(errors, "tessara: " + c.cutFile + ": file ends inside the cells ("),
              cutLines) << errors;
    EXPECT_EQ(countLinesStartingWith(errors, "tessara: model "), c.modelsBeyond) << errors;
    EXPECT_EQ(countLinesStartingWith(errors, ""), invalid + c.imagesRefused + cutLines + c.modelsBeyond)
        << errors;
    EXPECT_EQ(countLinesEndingWith(errors, " (working folder " + folder.path() + ")"),
              invalid + c.imagesRefused) << errors;
}

// Started from a folder without data/: while the window is up (not only once
// the program has ended) standard output already holds the ten lines, and
// standard error names each missing file with the folder it was looked for
// from, the font sheet too.
TEST_F(DemoTest, NamesEachMissingFileAtOnceWithTheWorkingFolder)
{
    RunFolderCopy folder({"data"});
    ASSERT_TRUE(folder.ready()) << folder.error();
    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    const Picture first = waitForFirstFrame("first-frame");
    ASSERT_EQ(countPixels(first, first.whole(), kUnpainted), 0) << "no first frame";

    const std::vector<std::string> files = {
        "data/cavity.vxo", "data/artilery.vxo", "data/soldier1.vxo", "data/tank1.vxo",
        "data/tank2.vxo", "data/tank3.vxo", "data/artilery2.vxo", "data/balista.vxo",
        "data/hm1.vxo", "data/font.vxo", "data/fontcourier.bmp"};
    const bool reported = waitUntil(
        [&] {
            return countOutputLines(demo->standardOutput(), "invalid file") == 10 &&
                   countLinesStartingWith(demo->standardError(), "tessara: cannot use ") == 11;
        },
        kPictureTimeout);
    ASSERT_TRUE(demo->process().running()) << describe(demo->process().status());
    EXPECT_TRUE(reported) << "stdout:\n" << demo->standardOutput() << "stderr:\n"
                          << demo->standardError();
    const std::string errors = demo->standardError();
    for (const std::string& file : files)
        EXPECT_NE(errors.find("tessara: cannot use " + file + ": No such file or directory (working folder " +
                              folder.path() + ")\n"),
                  std::string::npos)
            << file << " in:\n" << errors;

    ASSERT_TRUE(x->pressKey("q"));
    EXPECT_TRUE(demo->process().waitForExit(kExitTimeout));
    x->releaseKey("q");
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataTest, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; });

} // namespace
} // namespace e2e
