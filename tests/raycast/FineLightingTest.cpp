// The light of single hits of the whole-scene renderer: a floor under a
// wall, seen straight from above, one ray through the middle of a picture
// of 1 by 1 pixel.

#include <gtest/gtest.h>

#include <vector>

#include "../threads/HandBuiltScene.h"
#include "raycast/FineRenderer.h"
#include "threads/WorkerPool.h"
#include "voxel/LightRule.h"

using namespace irr;
using core::vector3df;

namespace {

const video::SColor kFloorColour(0xFF80C040);
const video::SColor kModelColour(0xFFE02010);

// A floor of 48 by 48 cells at y 0 and a wall on it at z 20 .. 21, x 0 ..
// 47, y 1 .. 10. The sun stands up, to +x and to -z: it throws the wall's
// shadow toward +z, over the floor behind it.
struct WallScene
{
    WallScene()
    {
        palette.assign(2, kFloorColour);
        palette[1] = video::SColor(0xFF203040);
        terrain.allocate(48, 16, 48);
        for (s32 z = 0; z < 48; ++z)
            for (s32 x = 0; x < 48; ++x)
                terrain.at(x, 0, z) = 1;
        for (s32 y = 1; y <= 10; ++y)
            for (s32 z = 20; z < 22; ++z)
                for (s32 x = 0; x < 48; ++x)
                    terrain.at(x, y, z) = 2;
        terrain.buildLevel();
        scene.terrain.grid = terrain.view();
        scene.terrain.level = &terrain.level;
        scene.terrain.window = CellBox{{0, 0, 0}, {48, 16, 48}};
        scene.terrain.palette = FinePalette{palette.data(), s32(palette.size())};
    }

    // A cube of 3 by 3 by 3 cells of kModelColour standing on the floor at
    // x 30 .. 33, z 30 .. 33, turned a quarter round its upright axis.
    void addCube()
    {
        modelPalette.assign(1, kModelColour);
        cube.allocate(3, 3, 3);
        for (u8& cell : cube.cells)
            cell = 1;
        cube.buildLevel();
        FineVolume& model = scene.models[0];
        model.grid = cube.view();
        model.level = &cube.level;
        model.palette = FinePalette{modelPalette.data(), 1};
        core::matrix4 place, turn, centre;
        place.setTranslation(vector3df(31.5f, 1.0f, 31.5f));
        turn.setRotationDegrees(vector3df(0, 90, 0));
        centre.setTranslation(vector3df(-1.5f, 0.0f, -1.5f));
        (place * turn * centre).getInverse(model.worldToCells);
        model.shownBox = core::aabbox3df(30, 1, 30, 33, 4, 33);
        scene.modelCount = 1;
    }

    // The colour seen from straight above (x, z).
    u32 floorColourAt(f32 x, f32 z, LightMode mode, u8 surface = FINE_TERRAIN)
    {
        scene.light = mode;
        FineCamera camera;
        camera.position = vector3df(x, 40, z);
        camera.target = vector3df(x, 0, z);
        camera.up = vector3df(0, 0, 1);
        camera.aspect = 1.0f;
        WorkerPool pool(1);
        FineRenderer renderer;
        renderer.resize(1, 1, 1);
        renderer.trace(scene, camera, pool);
        u32 pixel = 0;
        renderer.shade(&pixel, 1, pool);
        EXPECT_EQ(renderer.hits()[0].surface, surface);
        EXPECT_EQ(renderer.hits()[0].face, FINE_FACE_POSITIVE_Y);
        EXPECT_EQ(renderer.hits()[0].y, surface == FINE_TERRAIN ? 0 : 2);
        return pixel;
    }

    std::vector<video::SColor> palette, modelPalette;
    OwnedVolume terrain, cube;
    FineScene scene;
};

TEST(FineLighting, TheFloorInTheWallsShadowKeepsOnlyTheSky)
{
    WallScene walled;
    const u32 sunLit = litColour(kFloorColour, faceLightOnAxis(1, 1)).color;
    const u32 skyOnly = litColour(kFloorColour, kSkyLight).color;
    struct Case
    {
        const char* where;
        f32 x, z;
        bool shadowed;
    };
    // The sun's ray from (x, 1, z) climbs 0.81 per 0.51 toward -z: it
    // passes over the back of the wall's top (y 11, z 22) from z 28.25 on.
    const Case cases[] = {
        {"in front of the wall, toward the sun", 24.5f, 10.5f, false},
        {"just behind the wall", 24.5f, 23.5f, true},
        {"behind the wall, inside its top's shadow line", 8.5f, 27.5f, true},
        {"behind the wall, past its top's shadow line", 8.5f, 29.5f, false},
        {"far behind the wall", 40.5f, 40.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        const u32 lit = walled.floorColourAt(c.x, c.z, LightMode::Lit);
        const u32 shadows = walled.floorColourAt(c.x, c.z, LightMode::Shadows);
        // Away from the wall's foot every corner is open: the face's light
        // and colour alone.
        EXPECT_EQ(lit, sunLit);
        EXPECT_EQ(shadows, c.shadowed ? skyOnly : sunLit);
    }
    // A shadowed point is darker than an open one, in every channel.
    const video::SColor open(walled.floorColourAt(40.5f, 40.5f, LightMode::Shadows));
    const video::SColor dark(walled.floorColourAt(24.5f, 23.5f, LightMode::Shadows));
    EXPECT_LT(dark.getRed(), open.getRed());
    EXPECT_LT(dark.getGreen(), open.getGreen());
    EXPECT_LT(dark.getBlue(), open.getBlue());
}

TEST(FineLighting, TheFloorDarkensTowardTheWallsFootAcrossItsLastCell)
{
    // The floor cells at z 19 touch the wall on their +z side: their
    // corners there have a solid side and a solid corner cell (level 1),
    // those at -z are open.
    // Across the face the light runs linearly between the two.
    WallScene walled;
    const f32 face = faceLightOnAxis(1, 1);
    for (f32 along : {0.1f, 0.5f, 0.9f})
    {
        SCOPED_TRACE(testing::Message() << "at " << along << " of the cell toward the wall");
        const f32 brightness = kCornerBrightness[3] * (1.0f - along) + kCornerBrightness[1] * along;
        const video::SColor expected = litColour(kFloorColour, face * brightness);
        const video::SColor seen(walled.floorColourAt(30.5f, 19.0f + along, LightMode::Lit));
        EXPECT_NEAR(seen.getRed(), expected.getRed(), 1);
        EXPECT_NEAR(seen.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR(seen.getBlue(), expected.getBlue(), 1);
    }
    // The flat look of the same point is not the lit one.
    EXPECT_NE(walled.floorColourAt(30.5f, 19.5f, LightMode::Flat),
              walled.floorColourAt(30.5f, 19.5f, LightMode::Lit));
}

TEST(FineLighting, AModelIsLitInItsStoredColourAndShadowsTheFloor)
{
    WallScene walled;
    walled.addCube();
    // The middle of the cube's top: open corners, the sun on a top.
    const u32 top = litColour(kModelColour, faceLightOnAxis(1, 1)).color;
    EXPECT_EQ(walled.floorColourAt(31.5f, 31.5f, LightMode::Lit, FINE_MODEL), top);
    EXPECT_EQ(walled.floorColourAt(31.5f, 31.5f, LightMode::Shadows, FINE_MODEL), top);
    // The floor just beyond the cube's corner away from the sun (-x, +z)
    // lies in its shadow; the floor on the sun's side of it does not.
    const u32 sunLit = litColour(kFloorColour, faceLightOnAxis(1, 1)).color;
    EXPECT_EQ(walled.floorColourAt(29.6f, 33.4f, LightMode::Lit), sunLit);
    EXPECT_EQ(walled.floorColourAt(29.6f, 33.4f, LightMode::Shadows),
              litColour(kFloorColour, kSkyLight).color);
    EXPECT_EQ(walled.floorColourAt(34.5f, 28.5f, LightMode::Shadows), sunLit);
}

} // namespace
