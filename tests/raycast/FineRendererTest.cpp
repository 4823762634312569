// What a single ray of the whole-scene renderer finds where surfaces meet:
// the text over everything, the backdrop seen from inside only, the near
// plane, the nearest of terrain, models and particles. A picture of one
// pixel sends its ray straight along the camera's view.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../threads/HandBuiltScene.h"
#include "raycast/FineRenderer.h"
#include "threads/WorkerPool.h"

using namespace irr;
using core::vector3df;

namespace {

// A 32 by 32 by 32 terrain, empty but for a wall of cells at z 10 .. 11,
// x 8 .. 23, y 0 .. 15, a one-cell text slab at z 20, and nothing else.
struct SmallScene
{
    SmallScene()
    {
        palette.assign(4, video::SColor(0xFF405060));
        palette[1] = video::SColor(0xFFA0B0C0);
        terrain.allocate(32, 32, 32);
        for (s32 y = 0; y < 16; ++y)
            for (s32 z = 10; z < 12; ++z)
                for (s32 x = 8; x < 24; ++x)
                    terrain.at(x, y, z) = 1;
        terrain.buildLevel();
        scene.terrain.grid = terrain.view();
        scene.terrain.level = &terrain.level;
        scene.terrain.window = CellBox{{0, 0, 0}, {32, 32, 32}};
        scene.terrain.palette = FinePalette{palette.data(), s32(palette.size())};
        scene.terrain.shadingHeight = 32;

        text.allocate(4, 4, 1);
        for (u8& cell : text.cells)
            cell = 2;
        text.buildLevel();
        scene.text.grid = text.view();
        scene.text.level = &text.level;
        scene.text.palette = scene.terrain.palette;
        core::matrix4 place;  // text cells (0 .. 4, 0 .. 4, 0 .. 1) at x 14 .. 18, y 6 .. 10, z 20
        place.setTranslation(vector3df(14, 6, 20));
        place.getInverse(scene.text.worldToCells);
        scene.text.shownBox = core::aabbox3df(14, 6, 20, 18, 10, 21);
    }

    // The hit of the ray from position toward target.
    FineHit hitFrom(const vector3df& position, const vector3df& target, f32 nearValue = 0.1f)
    {
        FineCamera camera;
        camera.position = position;
        camera.target = target;
        camera.up = vector3df(0, 1, 0);
        camera.aspect = 1.0f;
        camera.nearValue = nearValue;
        WorkerPool pool(1);
        FineRenderer renderer;
        renderer.resize(1, 1, 1);
        renderer.trace(scene, camera, pool);
        return renderer.hits()[0];
    }

    std::vector<video::SColor> palette;
    OwnedVolume terrain, text;
    FineScene scene;
};

TEST(FineRendererRays, TheTextIsSeenThroughWhatStandsBeforeIt)
{
    SmallScene s;
    s.scene.textShown = true;
    // From in front of the terrain wall, through it, to the text behind it.
    const FineHit hit = s.hitFrom(vector3df(16.5f, 8.5f, 2), vector3df(16.5f, 8.5f, 30));
    EXPECT_EQ(hit.surface, FINE_TEXT);
    EXPECT_EQ(hit.face, FINE_FACE_NEGATIVE_Z);
    EXPECT_FLOAT_EQ(hit.distance, 18.0f);
    // Without the text the wall is what the ray meets.
    s.scene.textShown = false;
    const FineHit wall = s.hitFrom(vector3df(16.5f, 8.5f, 2), vector3df(16.5f, 8.5f, 30));
    EXPECT_EQ(wall.surface, FINE_TERRAIN);
    EXPECT_EQ(wall.z, 10);
    EXPECT_FLOAT_EQ(wall.distance, 8.0f);
}

TEST(FineRendererRays, TheBackdropHidesWhatLiesBehindItFromInsideOnly)
{
    SmallScene s;
    s.scene.walls.present = true;
    s.scene.walls.leftX = 0;
    s.scene.walls.rightX = 32;
    s.scene.walls.frontZ = 0;
    s.scene.walls.backZ = 6;
    s.scene.walls.bottomY = 0;
    s.scene.walls.topY = 32;
    // From inside the walls toward the terrain wall beyond the back one.
    const FineHit inside = s.hitFrom(vector3df(16.5f, 8.5f, 2), vector3df(16.5f, 8.5f, 30));
    EXPECT_EQ(inside.surface, FINE_WALL);
    EXPECT_FLOAT_EQ(inside.distance, 4.0f);
    // From behind the back wall, looking in: the wall is not there.
    const FineHit outside = s.hitFrom(vector3df(16.5f, 8.5f, 31), vector3df(16.5f, 8.5f, 0));
    EXPECT_EQ(outside.surface, FINE_TERRAIN);
    EXPECT_EQ(outside.face, FINE_FACE_POSITIVE_Z);
    // Through the left wall from inside, and out past its top.
    EXPECT_EQ(s.hitFrom(vector3df(4, 20, 3), vector3df(-4, 20, 3)).surface, FINE_WALL);
    EXPECT_EQ(s.hitFrom(vector3df(4, 30, 3), vector3df(-4, 40, 3)).surface, FINE_NOTHING);
}

TEST(FineRendererRays, WhatLiesNearerThanTheNearPlaneIsCutAway)
{
    SmallScene s;
    // From inside the terrain wall: cut away, the ray sees past it.
    struct Case
    {
        f32 nearValue;
        u8 surface;
    };
    for (const Case& c : {Case{0.1f, FINE_TERRAIN}, Case{3.0f, FINE_NOTHING}})
    {
        const FineHit hit = s.hitFrom(vector3df(16.5f, 8.5f, 9.5f), vector3df(16.5f, 8.5f, 30),
                                      c.nearValue);
        EXPECT_EQ(hit.surface, c.surface) << "near plane at " << c.nearValue;
    }
}

TEST(FineRendererRays, TheNearestOfTerrainModelAndParticleWins)
{
    SmallScene s;
    OwnedVolume model;
    model.allocate(2, 2, 2);
    for (u8& cell : model.cells)
        cell = 3;
    model.buildLevel();
    FineVolume& volume = s.scene.models[0];
    volume.grid = model.view();
    volume.level = &model.level;
    volume.palette = s.scene.terrain.palette;
    core::matrix4 place;  // model cells at x 16 .. 18, y 8 .. 10, z 6 .. 8
    place.setTranslation(vector3df(16, 8, 6));
    place.getInverse(volume.worldToCells);
    volume.shownBox = core::aabbox3df(16, 8, 6, 18, 10, 8);
    s.scene.modelCount = 1;
    std::vector<FineParticle> particles = {{vector3df(16.5f, 8.5f, 4.5f), 1.0f, 0xFF00FF00u}};
    s.scene.particles = particles.data();
    s.scene.particleCount = 1;

    const vector3df from(16.5f, 8.5f, 1), toward(16.5f, 8.5f, 30);
    FineHit hit = s.hitFrom(from, toward);
    EXPECT_EQ(hit.surface, FINE_PARTICLE);
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);  // its square at z 4
    s.scene.particleCount = 0;
    hit = s.hitFrom(from, toward);
    EXPECT_EQ(hit.surface, FINE_MODEL);
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    // Its shown box ends at its front: the walk starts on the front face.
    EXPECT_EQ(hit.face, FINE_FACE_NEGATIVE_Z);
    // The model cut by its shown box to its back half: the terrain wall
    // behind is nearer than nothing, the model's kept half nearer still.
    volume.shownBox = core::aabbox3df(16, 8, 7, 18, 10, 8);
    hit = s.hitFrom(from, toward);
    EXPECT_EQ(hit.surface, FINE_MODEL);
    EXPECT_FLOAT_EQ(hit.distance, 6.0f);
    s.scene.modelCount = 0;
    EXPECT_EQ(s.hitFrom(from, toward).surface, FINE_TERRAIN);
}

} // namespace

// A solid model seen from cameras that put it in the middle of the
// picture, across its edges and corners, far and small, round the camera
// and half behind it: every ray that plainly passes through the model's
// box hits the model and every ray that plainly misses it does not, for
// pictures whose sides are no whole number of bins. The renderer leaves a
// box out of the rays it cannot project onto; leaving out a ray that
// meets it shows here.
TEST(FineRendererRays, ASolidModelIsHitByEveryRayThroughItsBoxAndByNoOther)
{
    struct ModelCase
    {
        const char* what;
        vector3df position, target;
    };
    // The model fills x 40 .. 46, y 10 .. 15, z 40 .. 48.
    const ModelCase cases[] = {
        {"in the middle", vector3df(43, 30, 10), vector3df(43, 12, 44)},
        {"across the left edge", vector3df(50, 12, 20), vector3df(58, 12, 44)},
        {"across the top right corner", vector3df(30, 0, 20), vector3df(30, -5, 44)},
        {"far and small", vector3df(-20, 40, -30), vector3df(43, 12, 44)},
        {"round the camera", vector3df(43, 12, 44), vector3df(60, 20, 50)},
        {"half behind the camera", vector3df(43, 12, 41), vector3df(43, 12, 60)},
        {"behind the camera", vector3df(43, 12, 20), vector3df(43, 12, 0)},
    };
    OwnedVolume model;
    model.allocate(6, 5, 8);
    for (u8& cell : model.cells)
        cell = 1;
    model.buildLevel();
    const std::vector<video::SColor> palette(1, video::SColor(0xFF808080));
    FineScene scene;
    scene.modelCount = 1;
    FineVolume& volume = scene.models[0];
    volume.grid = model.view();
    volume.level = &model.level;
    volume.palette = FinePalette{palette.data(), 1};
    volume.worldToCells.setTranslation(vector3df(-40, -10, -40));
    const core::aabbox3df box(40, 10, 40, 46, 15, 48);
    volume.shownBox = box;

    WorkerPool pool(2);
    FineRenderer renderer;
    for (const ModelCase& c : cases)
        for (u32 pixelsPerRay : {1u, 2u})
        {
            const u32 wide = 97, high = 61;
            FineCamera camera;
            camera.position = c.position;
            camera.target = c.target;
            camera.up = vector3df(0, 1, 0);
            camera.fovY = 1.2f;
            camera.aspect = f32(wide) / f32(high);
            camera.nearValue = 0.1f;
            camera.farValue = 3000.0f;
            renderer.resize(wide, high, pixelsPerRay);
            renderer.trace(scene, camera, pool);
            const FineRayFrame frame = FineRayFrame::of(camera);
            s32 through = 0, missing = 0, extra = 0;
            for (u32 row = 0; row < renderer.raysHigh(); ++row)
                for (u32 column = 0; column < renderer.raysWide(); ++column)
                {
                    // The ray through the middle of its pixels, against the
                    // box grown and shrunk by a tenth of a cell.
                    const f32 endX = f32(std::min((column + 1) * pixelsPerRay, wide));
                    const f32 endY = f32(std::min((row + 1) * pixelsPerRay, high));
                    const f32 x = (f32(column * pixelsPerRay) + endX) / f32(wide) - 1.0f;
                    const f32 y = 1.0f - (f32(row * pixelsPerRay) + endY) / f32(high);
                    const vector3df d = frame.direction(x, y);
                    const auto meets = [&](f32 grow) {
                        const f32 o[3] = {frame.origin.X, frame.origin.Y, frame.origin.Z};
                        const f32 dir[3] = {d.X, d.Y, d.Z};
                        const f32 low[3] = {box.MinEdge.X - grow, box.MinEdge.Y - grow,
                                            box.MinEdge.Z - grow};
                        const f32 high3[3] = {box.MaxEdge.X + grow, box.MaxEdge.Y + grow,
                                              box.MaxEdge.Z + grow};
                        f32 enter = camera.nearValue, leave = camera.farValue;
                        for (s32 a = 0; a < 3; ++a)
                        {
                            f32 t0 = (low[a] - o[a]) / dir[a], t1 = (high3[a] - o[a]) / dir[a];
                            if (t0 > t1)
                                std::swap(t0, t1);
                            enter = std::max(enter, t0);
                            leave = std::min(leave, t1);
                        }
                        return enter <= leave;
                    };
                    const bool hit =
                        renderer.hits()[row * renderer.raysWide() + column].surface == FINE_MODEL;
                    if (meets(-0.1f))
                    {
                        ++through;
                        missing += hit ? 0 : 1;
                    }
                    else if (!meets(0.1f))
                        extra += hit ? 1 : 0;
                }
            const bool seen = std::string(c.what) != "behind the camera";
            EXPECT_EQ(through > 0, seen) << c.what << ", " << pixelsPerRay << " pixel(s) per ray";
            EXPECT_EQ(missing, 0) << c.what << ", " << pixelsPerRay << " pixel(s) per ray";
            EXPECT_EQ(extra, 0) << c.what << ", " << pixelsPerRay << " pixel(s) per ray";
        }
}
