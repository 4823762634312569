// The demo given bad files: no data folder at all, each model file in turn
// replaced by garbage, by a truncated copy or by a header announcing 2^30
// cells, a heightmap whose sizes are not multiples of 16, and a glyph
// volume far smaller than the sheet. In every case the program must keep
// drawing through all its keys (each file is read again on M), report
// each file it cannot use with its one line per load, and end with
// status 0 when Q is held.

#include "DemoFixture.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

std::int32_t field(const Bytes& file, size_t at)
{
    return std::int32_t(std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) |
                        (std::uint32_t(file[at + 2]) << 16) | (std::uint32_t(file[at + 3]) << 24));
}

void putField(Bytes& file, size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

const size_t kHeaderBytes = 20;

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
    const std::int32_t sx = field(file, 4), sz = field(file, 8), colours = field(file, 16);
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

std::vector<Hostile> hostileCases()
{
    std::vector<Hostile> cases;
    cases.push_back(Hostile{"NoDataFolder", {"data"}, nullptr, 10, 0, false});
    for (const char* model : kModels)
    {
        const std::string file = std::string(model) + ".vxo";
        cases.push_back(Hostile{std::string("Garbage_") + model, {}, replaceWithGarbage(file), 0, 1, true});
        cases.push_back(Hostile{std::string("Truncated_") + model, {}, truncateToHalf(file), 0, 0, true});
        cases.push_back(Hostile{std::string("TwoTo30Cells_") + model, {}, announceTwoTo30Cells(file), 0, 1, true});
    }
    // 200 by 50 by 170 cells: no size a multiple of 16; the first load and
    // every fourth M show it.
    cases.push_back(Hostile{"HeightmapNotMultipleOf16", {},
                            [](const std::string& folder) {
                                const std::string path = folder + "/data/hm1.vxo";
                                const Bytes whole = readBytes(path);
                                return whole.size() > kHeaderBytes &&
                                       writeBytes(path, corner(whole, 200, 50, 170));
                            },
                            0, 0, true});
    cases.push_back(Hostile{"GlyphVolume64x16x1", {},
                            [](const std::string& folder) {
                                return writeBytes(folder + "/data/font.vxo", smallGlyphVolume());
                            },
                            0, 0, true});
    return cases;
}

int countLines(const std::string& output, const std::string& wanted)
{
    std::istringstream lines(output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        count += line == wanted ? 1 : 0;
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
        pause(Milliseconds(300));
        ASSERT_TRUE(demo->process().running())
            << "ended after " << key << ": " << describe(demo->process().status());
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
    EXPECT_EQ(countLines(output, "invalid file"), c.invalidPerLoad * loads) << output;
    EXPECT_EQ(countLines(output, "not a VXO file"), c.notVxoPerLoad * loads) << output;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataTest, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; });

} // namespace
} // namespace e2e
