#include "SceneHarness.h"

#include <algorithm>
#include <string>
#include <vector>

#include "voxel/VolumeStamp.h"

using namespace irr;

namespace {

// A scene whose only data file is a flat terrain solid to its top; the
// models and the glyph sheet are missing.
class TerrainHeight : public SceneHarness
{
protected:
    // Makes the node over a terrain of the given size; returns the lines
    // it printed on standard error about the terrain (the missing files
    // have lines of their own).
    std::string loadTerrain(s32 sizeX, s32 sizeY, s32 sizeZ)
    {
        dir.writeDataFile("hm1.vxo", makeFlatTerrainVolume(sizeX, sizeY, sizeZ, sizeY));
        ::testing::internal::CaptureStderr();
        makeNode();
        const std::string printed = ::testing::internal::GetCapturedStderr();
        std::string aboutTerrain;
        size_t start = 0;
        while (start < printed.size())
        {
            const size_t end = printed.find('\n', start);
            const std::string line = printed.substr(start, end == std::string::npos ? end : end + 1 - start);
            if (line.find("hm1.vxo") != std::string::npos)
                aboutTerrain += line;
            start = end == std::string::npos ? printed.size() : end + 1;
        }
        return aboutTerrain;
    }

    // The lowest and highest y of the backdrop's walls of the last frame.
    void wallHeights(f32& lowest, f32& highest) const
    {
        const VoxelMapObject& map = node->mapObject;
        ASSERT_GT(map.vertexCount, 0u);
        const video::S3DVertex* vertices =
            static_cast<const video::S3DVertex*>(map.vertexBuffer->pointer());
        lowest = highest = vertices[0].Pos.Y;
        for (u32 i = 1; i < map.vertexCount; ++i)
        {
            lowest = std::min(lowest, vertices[i].Pos.Y);
            highest = std::max(highest, vertices[i].Pos.Y);
        }
    }
};

struct HeightCase
{
    s32 sizeY;         // layers in the file
    s32 window;        // the view box's height
    s32 grid;          // the ray caster's grid height
    f32 cameraY;       // where updateCamera puts the camera
};

} // namespace

// The view box, the camera, the walls, the grid and the shading fit the
// terrain's height; the usual 64 layers keep the usual placement, and a
// terrain that crops to no layer keeps the usual window.
TEST_F(TerrainHeight, TheWindowFollowsTheTerrainsHeight)
{
    const HeightCase cases[] = {
        {1, 64, 64, 90.0f},   {16, 16, 64, 90.0f},     {64, 64, 64, 90.0f},
        {100, 96, 112, 122.0f}, {128, 128, 144, 154.0f}, {256, 256, 272, 282.0f},
    };
    for (const HeightCase& c : cases)
    {
        SCOPED_TRACE("terrain " + std::to_string(c.sizeY) + " high");
        loadTerrain(128, c.sizeY, 128);
        EXPECT_EQ(node->windowHeight, c.window);
        EXPECT_EQ(node->raycaster.grid->sizeX, 128);
        EXPECT_EQ(node->raycaster.grid->sizeY, c.grid);
        EXPECT_EQ(node->raycaster.grid->sizeZ, 128);
        EXPECT_EQ(node->raycaster.eyeY, 100 + (c.grid - 64));
        EXPECT_EQ(node->mapObject.builder.shadingHeight, c.window);

        scene::ICameraSceneNode* camera = addCamera();
        node->updateCamera(camera);
        EXPECT_EQ(camera->getPosition(), core::vector3df(64, c.cameraY, -10));
        EXPECT_EQ(camera->getTarget(), core::vector3df(64, c.cameraY - 70, 50));

        drawFrame();
        EXPECT_EQ(node->box.MinEdge, core::vector3df(0, 0, 0));
        EXPECT_EQ(node->box.MaxEdge, core::vector3df(128, f32(c.window), 128));
        // The walls stand from below the floor to above the top.
        f32 lowest = 0, highest = 0;
        wallHeights(lowest, highest);
        EXPECT_LE(lowest, 0.0f);
        EXPECT_GE(highest, f32(c.window));
        // At the usual height, the one cube of the specified backdrop.
        if (c.window <= 128)
        {
            EXPECT_EQ(node->mapObject.vertexCount, 12u);
            EXPECT_EQ(lowest, f32(c.window) / 2 - 64);
        }
        camera->remove();
        node->remove();
        node = nullptr;
    }
}

// Terrains that keep no whole chunk are reported in one line each and draw
// nothing; a tall, narrow one is drawn. None of them crashes a frame in
// either mode's work (the grid is stamped and traced as the loop does).
TEST_F(TerrainHeight, TerrainsSmallerThanAChunkAreReportedOnce)
{
    struct Case
    {
        s32 sizeX, sizeY, sizeZ;
        bool reported;
    };
    const Case cases[] = {{16, 1, 16, true}, {1, 256, 1, true}, {16, 256, 16, false}};
    for (const Case& c : cases)
    {
        const std::string size =
            std::to_string(c.sizeX) + " by " + std::to_string(c.sizeY) + " by " + std::to_string(c.sizeZ);
        SCOPED_TRACE(size);
        const std::string printed = loadTerrain(c.sizeX, c.sizeY, c.sizeZ);
        if (c.reported)
        {
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
            EXPECT_NE(printed.find("hm1.vxo"), std::string::npos) << printed;
            EXPECT_NE(printed.find(size), std::string::npos) << printed;
        }
        else
        {
            EXPECT_EQ(printed, "");
            EXPECT_EQ(node->windowHeight, 256);
        }
        scene::ICameraSceneNode* camera = addCamera();
        node->updateCamera(camera);
        drawFrame();
        std::vector<u32> pixels(size_t(kTextureSide) * kTextureSide);
        VoxelMapObject& terrain = node->mapObject;
        clearAndStampVolume(node->raycaster.grid, -s32(node->scrollPosition.X), 0,
                            -s32(node->scrollPosition.Z), terrain.sizeX, terrain.sizeY,
                            terrain.sizeZ, terrain.cells, terrain.sizeX, terrain.sizeY,
                            terrain.sizeZ);
        node->raycaster.traceToTexture(pixels.data());
        const s32 lit = s32(std::count_if(pixels.begin(), pixels.end(), [](u32 p) { return p != 0; }));
        if (c.reported)
            EXPECT_EQ(lit, 0);
        else
            EXPECT_GT(lit, 0);
        camera->remove();
        node->remove();
        node = nullptr;
    }
}
