// The vxo tool's preview shades a volume as the demo draws it: a model in
// its palette colours whatever its size, a terrain by height; .vox files
// come in flattened as the import makes them.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NullDevice.h"
#include "TestFolder.h"
#include "ToolRun.h"
#include "VoxFixture.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A flat slab 40 by 40 cells and 6 high, of one colour: wider than the
// 31 cells beyond which a height shading would once set in.
Bytes slab()
{
    std::vector<Voxel> voxels;
    for (int z = 0; z < 6; ++z)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                voxels.push_back({std::uint8_t(x), std::uint8_t(y), std::uint8_t(z), 1});
    return voxFile(150, joined({sizeChunk(40, 40, 6), voxelChunk(voxels), paletteChunk({{200, 60, 20, 255}})}));
}

// The colour most pixels of the picture have, the backdrop left out.
u32 commonestColour(const std::string& png)
{
    NullDevice null;
    video::IImage* image = null.driver->createImageFromFile(png.c_str());
    if (!image)
        return 0;
    std::map<u32, int> counts;
    const video::SColor backdrop(255, 40, 44, 52);
    for (u32 y = 0; y < image->getDimension().Height; ++y)
        for (u32 x = 0; x < image->getDimension().Width; ++x)
        {
            const video::SColor c = image->getPixel(x, y);
            if (c != backdrop)
                ++counts[c.color];
        }
    image->drop();
    u32 commonest = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            most = count;
            commonest = colour;
        }
    return commonest;
}

} // namespace

TEST(VxoPreview, ShadesAsTheDemoDrawsModelsAndTerrains)
{
    const std::string folder = freshFolderForThisTest("preview");
    writeBytes(folder + "/slab.vox", slab());
    const ToolRun imported = runTool("./vxo import " + folder + "/slab.vox " + folder + "/hm9.vxo");
    ASSERT_EQ(imported.status, 0) << imported.err;
    // From above, the slab's top takes most of the picture.
    const video::SColor shown = vxoShownColor(video::SColor(255, 200, 60, 20));
    // The terrain's top layer is 5: a quarter and 5 of the 64 usual layers'
    // 1/32 each (a volume under 16 layers keeps the usual height).
    const video::SColor terrainTop = shown.getInterpolated(video::SColor(255, 0, 0, 0), 5 * 0.03125f + 0.25f);
    struct Case
    {
        std::string file, flag;
        video::SColor top;
        const char* said;
    };
    const Case cases[] = {
        {"slab.vox", "", shown, "drawn as a model"},
        {"slab.vox", "--terrain", terrainTop, "drawn as terrain"},
        {"hm9.vxo", "", terrainTop, "drawn as terrain"},
        {"hm9.vxo", "--model", shown, "drawn as a model"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file + " " + c.flag);
        const std::string png = folder + "/out.png";
        std::remove(png.c_str());
        const ToolRun run = runTool("./vxo preview " + folder + "/" + c.file + " " + png + " 30 60 96 " + c.flag);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
        const video::SColor top(commonestColour(png));
        EXPECT_NEAR(int(top.getRed()), int(c.top.getRed()), 1);
        EXPECT_NEAR(int(top.getGreen()), int(c.top.getGreen()), 1);
        EXPECT_NEAR(int(top.getBlue()), int(c.top.getBlue()), 1);
    }

    for (const char* flags : {"--terrain --model", "--terrain --terrain", "--model 30 --model"})
    {
        const ToolRun run = runTool("./vxo preview " + folder + "/slab.vox " + folder + "/bad.png " + std::string(flags));
        EXPECT_EQ(run.status, 2) << flags;
        EXPECT_NE(run.err.find("usage: vxo"), std::string::npos) << run.err;
    }
}
