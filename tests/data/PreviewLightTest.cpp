// vxo preview --light: the stored colours lit as the demo lights its faces.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NullDevice.h"
#include "TestFolder.h"
#include "ToolRun.h"
#include "voxel/LightRule.h"

using namespace irr;

namespace {

// A floor of 9 by 9 cells with a post on its middle cell, all stored pure
// red, as a VXO file.
std::string writeFloorWithAPost()
{
    const int sizeX = 9, sizeZ = 9, sizeY = 2;
    std::vector<unsigned char> bytes = {'V', 'X', 'O', 0};
    for (int value : {sizeX, sizeZ, sizeY, 1})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back((unsigned(value) >> shift) & 0xFF);
    bytes.insert(bytes.end(), {255, 0, 0, 255});
    for (int y = 0; y < sizeY; ++y)
        for (int z = 0; z < sizeZ; ++z)
            for (int x = 0; x < sizeX; ++x)
                bytes.push_back(y == 0 || (x == 4 && z == 4) ? 1 : 0);
    const std::string path = testFile("post.vxo");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The colours of the picture's pixels that are not the backdrop.
std::vector<video::SColor> hitColours(const std::string& png)
{
    NullDevice null;
    video::IImage* image = null.driver->createImageFromFile(png.c_str());
    std::vector<video::SColor> colours;
    if (!image)
        return colours;
    const video::SColor backdrop(255, 40, 44, 52);
    for (u32 y = 0; y < image->getDimension().Height; ++y)
        for (u32 x = 0; x < image->getDimension().Width; ++x)
        {
            const video::SColor c = image->getPixel(x, y);
            if (c.color != backdrop.color)
                colours.push_back(c);
        }
    image->drop();
    return colours;
}

} // namespace

TEST(VxoPreviewLight, ShowsTheStoredColourInTheSunAndDarkerBesideThePost)
{
    const std::string vxo = writeFloorWithAPost();
    const std::string flatPng = testFile("flat.png"), litPng = testFile("lit.png");
    // Straight down: only tops show, the floor's and the post's.
    const ToolRun flat = runTool("./vxo preview " + vxo + " " + flatPng + " 0 90 96");
    ASSERT_EQ(flat.status, 0) << flat.err;
    const ToolRun lit = runTool("./vxo preview " + vxo + " " + litPng + " 0 90 96 --light");
    ASSERT_EQ(lit.status, 0) << lit.err;

    const std::vector<video::SColor> flatColours = hitColours(flatPng), litColours = hitColours(litPng);
    ASSERT_GT(flatColours.size(), 1000u);
    ASSERT_EQ(litColours.size(), flatColours.size()) << "the same cells are hit";
    for (const video::SColor& c : flatColours)
        ASSERT_GT(c.getGreen(), 100u) << "flat shows the lightened red";

    const u32 open = litColour(video::SColor(0xFFFF0000), faceLightOnAxis(1, 1)).getRed();
    u32 brightest = 0, darkest = 255;
    for (const video::SColor& c : litColours)
    {
        ASSERT_EQ(c.getGreen(), 0u) << "lit shows the stored red";
        ASSERT_EQ(c.getBlue(), 0u);
        brightest = std::max(brightest, c.getRed());
        darkest = std::min(darkest, c.getRed());
    }
    EXPECT_EQ(brightest, open);
    // At the post's foot a corner has one side of two solid (level 2); the
    // pixels nearest it come within a pixel of it.
    EXPECT_LT(f32(darkest), f32(open) * (1.0f + kCornerBrightness[2]) / 2);
    EXPECT_GE(f32(darkest), f32(open) * kCornerBrightness[2] - 1.0f);
}

TEST(VxoPreviewLight, LightMayStandAnywhereButOnlyOnce)
{
    const std::string vxo = writeFloorWithAPost();
    const std::string png = testFile("where.png");
    EXPECT_EQ(runTool("./vxo preview --light " + vxo + " " + png).status, 0);
    EXPECT_EQ(runTool("./vxo preview " + vxo + " --light " + png + " 30").status, 0);
    const ToolRun twice = runTool("./vxo preview --light " + vxo + " " + png + " --light");
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("--light is given twice"), std::string::npos) << twice.err;
    EXPECT_EQ(runTool("./vxo preview --light " + vxo).status, 2);
}
