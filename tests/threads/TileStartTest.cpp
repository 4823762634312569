// The tiles' terrain starts change nothing the renderer finds: the same
// hits and pixels as every walk from the near plane, on scenes of many
// sizes from many cameras, after carving and scrolling, on three threads;
// with most walks begun past the near plane where the view allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "HandBuiltScene.h"
#include "raycast/FineRenderer.h"
#include "threads/WorkerPool.h"

using namespace irr;
using core::vector3df;

namespace {

// Holds its own copies of what one trace and shade left, so that two frames drawn one after the
// other by the same renderer can be compared.
struct Frame
{
    std::vector<u32> pixels;
    std::vector<FineHit> hits;
    s32 stepCount = 0;
};

// Draws one whole frame. The switch must be set before the trace, and it stays on the renderer
// afterwards. The image is sized in pixels but the hits in rays, since one ray may cover several
// pixels.
Frame render(FineRenderer& renderer, const FineScene& scene, const FineCamera& camera,
             WorkerPool& pool, bool tileStarts)
{
    renderer.tileStarts = tileStarts;
    renderer.trace(scene, camera, pool);
    Frame frame;
    frame.pixels.assign(size_t(renderer.pixelsWide()) * renderer.pixelsHigh(), 0);
    renderer.shade(frame.pixels.data(), renderer.pixelsWide(), pool);
    frame.hits.assign(renderer.hits(),
                      renderer.hits() + size_t(renderer.raysWide()) * renderer.raysHigh());
    frame.stepCount = renderer.stepCount;
    return frame;
}

// The first ray whose hit differs, or -1.
long firstDifference(const std::vector<FineHit>& a, const std::vector<FineHit>& b)
{
    // A size mismatch counts as a difference at ray 0, so it can't pass for -1, and the loop never
    // reads past the end of b.
    if (a.size() != b.size())
        return 0;
    // Exact comparison, with no tolerance: a start that shifted a distance by the smallest step
    // would be reported.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].distance != b[i].distance || a[i].x != b[i].x || a[i].y != b[i].y ||
            a[i].z != b[i].z || a[i].surface != b[i].surface || a[i].slot != b[i].slot ||
            a[i].face != b[i].face || a[i].value != b[i].value)
            return long(i);
    return -1;
}

// Renders with and without the tiles' starts and expects the same frame.
void expectSameFrames(FineRenderer& renderer, const FineScene& scene,
                                     const FineCamera& camera, WorkerPool& pool)
{
    // Both frames come from the same renderer, the plain one first, so the renderer is left with
    // tile starts on.
    const Frame plain = render(renderer, scene, camera, pool, false);
    const Frame tiled = render(renderer, scene, camera, pool, true);
    const long differs = firstDifference(tiled.hits, plain.hits);
    // Turns the index back into column and row: at 160 rays a row, index 500 is ray 20, 3.
    EXPECT_EQ(differs, -1) << "ray " << differs % long(renderer.raysWide()) << ", "
                           << differs / long(renderer.raysWide());
    // Compared as a bool, so a failure doesn't print the pixel vectors.
    EXPECT_TRUE(tiled.pixels == plain.pixels);
}

FineCamera cameraAt(const vector3df& position, const vector3df& target, f32 aspect)
{
    FineCamera camera;
    camera.position = position;
    camera.target = target;
    camera.up = vector3df(0, 1, 0);
    camera.aspect = aspect;
    return camera;
}

struct SceneCase
{
    const char* what;
    s32 sizeX, sizeY, sizeZ, windowX, windowZ;
};

TEST(TileStarts, TheFrameIsTheSameAsWithEveryWalkFromTheNearPlane)
{
    const SceneCase scenes[] = {
        {"the demo's window in a larger map", 160, 64, 160, 16, 8},
        {"a flat map smaller than the window", 16, 1, 16, 0, 0},
        {"a tall map, the window cut by its sides", 100, 130, 90, -20, 30},
    };
    struct Picture
    {
        u32 wide, high, pixelsPerRay;
    };
    // At two pixels per ray the 201 rows don't divide evenly, which tries the picture's edge as
    // well.
    const Picture pictures[] = {{317, 203, 1}, {318, 201, 2}, {64, 48, 1}};
    WorkerPool pool(3);
    // The fixed seed repeats the same draws on every run. It sits outside the loops, so each scene
    // and picture gets further random cameras.
    std::mt19937 random(3);
    for (const SceneCase& c : scenes)
    {
        SCOPED_TRACE(c.what);
        const HandBuiltScene built(c.sizeX, c.sizeY, c.sizeZ, c.windowX, c.windowZ);
        // The window may reach past the map, so its ends are clamped before taking the middle:
        // from -20 to 108 on a map 90 wide, the part inside is 0 to 90 and the middle 45.
        const CellBox& window = built.scene.terrain.window;
        // The middle of the window's part in the map.
        const vector3df middle(
            0.5f * f32(std::max(window.low[0], 0) + std::min(window.high[0], c.sizeX)),
            0.5f * f32(c.sizeY),
            0.5f * f32(std::max(window.low[2], 0) + std::min(window.high[2], c.sizeZ)));
        for (const Picture& p : pictures)
        {
            SCOPED_TRACE(testing::Message() << p.wide << "x" << p.high << " / " << p.pixelsPerRay);
            // One renderer serves all cameras of a picture, so anything wrongly kept from one view
            // would show in the next.
            FineRenderer renderer;
            renderer.resize(p.wide, p.high, p.pixelsPerRay);
            const f32 aspect = f32(p.wide) / f32(p.high);
            // The first two entries must stay in place, as the loop below picks them by index. The
            // 0.01 in "straight down" keeps the view direction from being parallel to the up
            // vector.
            std::vector<std::pair<const char*, FineCamera>> cameras = {
                {"the usual view", built.usualCamera(aspect)},
                {"inside the ground", cameraAt(vector3df(middle.X, 3.5f, middle.Z),
                                               middle + vector3df(30, 2, 10), aspect)},
                {"below the map", cameraAt(middle - vector3df(0, 80, 40), middle, aspect)},
                {"far away", cameraAt(middle + vector3df(-2000, 900, -1500), middle, aspect)},
                {"straight down", cameraAt(middle + vector3df(0, 70, 0.01f), middle, aspect)},
                {"along the ground", cameraAt(vector3df(f32(window.low[0]) - 5.0f, 9.0f, middle.Z),
                                              vector3df(middle.X, 9.0f, middle.Z + 1.0f), aspect)},
            };
            // Over the hills, most rays begin their walk past the near
            // plane; from inside the ground none does.
            for (const bool inside : {false, true})
            {
                FineCamera camera = cameras[inside ? 1 : 0].second;
                camera.nearValue = 0.25f;
                // The frame is dropped; this runs only to fill the starts that terrainStartOf
                // reads below.
                render(renderer, built.scene, camera, pool, true);
                u32 later = 0;
                for (u32 row = 0; row < renderer.raysHigh(); ++row)
                    for (u32 column = 0; column < renderer.raysWide(); ++column)
                        later += renderer.terrainStartOf(column, row) > camera.nearValue ? 1 : 0;
                const u32 rays = renderer.raysWide() * renderer.raysHigh();
                // (The flat map is lower than the camera in the ground.)
                if (c.sizeY == 1)
                    continue;
                if (inside)
                {
                    EXPECT_EQ(later, 0u);
                }
                else
                {
                    EXPECT_GT(later, rays / 2) << later << " of " << rays << " rays";
                }
            }
            for (s32 i = 0; i < 4; ++i)
            {
                // The draws are unsigned, so each is cast to s32 before the subtraction, which
                // would otherwise wrap. A draw of 20 gives -130; x and z span -150 to 149, y -20
                // to 99.
                const vector3df from = middle + vector3df(f32(s32(random() % 300) - 150),
                                                          f32(s32(random() % 120) - 20),
                                                          f32(s32(random() % 300) - 150));
                cameras.push_back({"random", cameraAt(from, middle + vector3df(f32(s32(random() % 60) - 30), 0, 0), aspect)});
            }
            for (auto& named : cameras)
            {
                SCOPED_TRACE(named.first);
                // Picks the near plane by the name's first letter: only "far away" starts with f,
                // and a new name that does would get 1.0 too.
                named.second.nearValue = named.first[0] == 'f' ? 1.0f : 0.25f;
                expectSameFrames(renderer, built.scene, named.second, pool);
                // Stops the whole test at the first failing camera; a failed count of later starts
                // above also ends it here.
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST(TileStarts, FollowCarvingAndScrollingOfTheTerrain)
{
    // One renderer and scene: the grown blocks and cells are the frame's,
    // not the first frame's.
    HandBuiltScene built;
    WorkerPool pool(3);
    FineRenderer renderer;
    renderer.resize(160, 120, 1);
    const FineCamera camera = built.usualCamera(160.0f / 120.0f);
    expectSameFrames(renderer, built.scene, camera, pool);

    // A pillar standing up in open air in front of the camera, then a
    // hole dug through the hills.
    OwnedVolume& terrain = built.terrain;
    const s32 x0 = built.scene.terrain.window.low[0] + 60;
    const s32 z0 = built.scene.terrain.window.low[2] + 20;
    for (s32 y = 0; y < 60; ++y)
        for (s32 z = z0; z < z0 + 3; ++z)
            for (s32 x = x0; x < x0 + 3; ++x)
                terrain.at(x, y, z) = 9;
    // The corners given are inclusive, unlike the loops' ends: x stops before x0 + 3, so x0 + 2 is
    // passed. The box must cover every cell written.
    terrain.level.update(terrain.view(), x0, 0, z0, x0 + 2, 59, z0 + 2);
    // Kept to prove below that the hole is visible; without that, the comparison could pass on a
    // view the carving never touched.
    const Frame beforeCarving = render(renderer, built.scene, camera, pool, true);
    expectSameFrames(renderer, built.scene, camera, pool);

    // The hole ends at x0 - 1, so the pillar stays standing beside it.
    for (s32 y = 0; y < 40; ++y)
        for (s32 z = z0 + 10; z < z0 + 30; ++z)
            for (s32 x = x0 - 30; x < x0; ++x)
                terrain.at(x, y, z) = 0;
    terrain.level.update(terrain.view(), x0 - 30, 0, z0 + 10, x0 - 1, 39, z0 + 29);
    const Frame afterCarving = render(renderer, built.scene, camera, pool, true);
    EXPECT_FALSE(afterCarving.pixels == beforeCarving.pixels) << "the carving does not show";
    expectSameFrames(renderer, built.scene, camera, pool);

    // The window scrolled along x and z, the camera with it.
    for (s32 scroll = 1; scroll <= 3; ++scroll)
    {
        SCOPED_TRACE(testing::Message() << "scrolled " << scroll * 5);
        // Each turn is worked out from the starting place and moves both ends, keeping the window
        // 128 wide: at scroll 3, x runs from 1 to 129 and z from 17 to 145.
        built.scene.terrain.window.low[0] = 16 - scroll * 5;
        built.scene.terrain.window.high[0] = 144 - scroll * 5;
        built.scene.terrain.window.low[2] = 8 + scroll * 3;
        built.scene.terrain.window.high[2] = 136 + scroll * 3;
        // The camera is asked for anew, since the one made at the top belongs to the unscrolled
        // window.
        expectSameFrames(renderer, built.scene, built.usualCamera(160.0f / 120.0f), pool);
    }
}

} // namespace
