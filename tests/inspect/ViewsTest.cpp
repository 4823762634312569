// The views' own logic: the chunk flash, the heat scale and the ray-cost
// trace, the profile's counts of the terrain's meshes, screenshot names.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "NullDevice.h"
#include "RaycastFixtures.h"
#include "TestFolder.h"
#include "VolumeBuilder.h"
#include "inspect/ChunkView.h"
#include "inspect/FrameProfile.h"
#include "inspect/Inspector.h"
#include "inspect/PanelTexture.h"
#include "inspect/ProfilerOverlay.h"
#include "inspect/RayCostView.h"
#include "inspect/Screenshot.h"

using namespace irr;

namespace {

TEST(ChunkView, MeshedChunkFlashesAndFades)
{
    VoxelMapObject terrain;
    VoxelMapObjectNode plain(&terrain, 0, 0, 0, 16, 32, 16);
    VoxelMapObjectNode cut(&terrain, 16, 0, 0, 16, 32, 16);
    cut.cutAtFront = true;
    ChunkView view;
    EXPECT_EQ(view.colourOf(plain, 0.0), ChunkView::kHeld) << "never meshed while looked at";
    EXPECT_EQ(view.colourOf(cut, 0.0), ChunkView::kCut);

    view.chunkMeshed(plain, 1000.0);
    view.chunkMeshed(cut, 1000.0);
    const struct
    {
        double time;
        const VoxelMapObjectNode* chunk;
        video::SColor expected;
    } cases[] = {
        {1000.0, &plain, ChunkView::kMeshed},
        {1000.0, &cut, ChunkView::kMeshed},
        {1250.0, &plain, ChunkView::kMeshed.getInterpolated(ChunkView::kHeld, 0.5f)},
        {1250.0, &cut, ChunkView::kMeshed.getInterpolated(ChunkView::kCut, 0.5f)},
        {1499.0, &plain, ChunkView::kMeshed.getInterpolated(ChunkView::kHeld, 0.002f)},
        {1500.0, &plain, ChunkView::kHeld},
        {9000.0, &cut, ChunkView::kCut},
        {999.0, &plain, ChunkView::kHeld},  // a clock that went back shows no flash
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.colourOf(*c.chunk, c.time).color, c.expected.color) << "at " << c.time;

    // A rebuilt flash starts over; a cleared view forgets it.
    view.chunkMeshed(plain, 8000.0);
    EXPECT_EQ(view.colourOf(plain, 8000.0), ChunkView::kMeshed);
    view.clear();
    EXPECT_EQ(view.colourOf(plain, 8000.0), ChunkView::kHeld);
}

TEST(RayCostView, HeatScaleEndsAndOrder)
{
    EXPECT_EQ(heatColour(-4), heatColour(0));
    EXPECT_EQ(heatColour(kHeatTopSteps), heatColour(kHeatTopSteps * 10));
    EXPECT_NE(heatColour(0), heatColour(kHeatTopSteps));
    // Every colour is opaque and none is the untraced grey.
    for (s32 steps = 0; steps <= kHeatTopSteps; ++steps)
    {
        EXPECT_EQ(heatColour(steps).getAlpha(), 255u) << steps;
        EXPECT_NE(heatColour(steps), kUntracedRay) << steps;
    }
    // Few steps read cold (blue), many hot (red), and the legend's ticks
    // each have a colour of their own.
    EXPECT_GT(heatColour(1).getBlue(), heatColour(1).getRed());
    EXPECT_GT(heatColour(200).getRed(), heatColour(200).getBlue());
    const s32 ticks[] = {0, 3, 15, 63, 255};
    for (size_t a = 0; a < 5; ++a)
        for (size_t b = a + 1; b < 5; ++b)
            EXPECT_NE(heatColour(ticks[a]), heatColour(ticks[b])) << ticks[a] << ", " << ticks[b];
}

// The ray-cost trace does the ray caster's own work: the same counts, the
// same hits, and every block in the heat colour of the steps its ray takes
// when traced on its own, on the fixed grid and on a grid of another size.
TEST(RayCostView, TracesLikeTheRayCaster)
{
    struct Case
    {
        s32 sizeX, sizeY, sizeZ;
        bool diagonal;
    };
    const Case cases[] = {{kGridSizeX, kGridSizeY, kGridSizeZ, false},
                          {kGridSizeX, kGridSizeY, kGridSizeZ, true},
                          {96, 40, 112, false},
                          {96, 40, 112, true}};
    for (const Case& c : cases)
    {
        const std::string name = std::to_string(c.sizeX) + " by " + std::to_string(c.sizeY) +
                                 " by " + std::to_string(c.sizeZ) +
                                 (c.diagonal ? ", diagonal" : ", straight");
        VoxelRaycaster normal, oneByOne, costed;
        for (VoxelRaycaster* r : {&normal, &oneByOne, &costed})
        {
            if (c.sizeX != kGridSizeX)
                r->grid->allocateVolume(c.sizeX, c.sizeY, c.sizeZ, 3);
            fillHills(*r->grid);
            r->setupRays(c.diagonal);
        }
        std::vector<u32> picture(size_t(kTextureSide) * kTextureSide, 0x12345678u);
        std::vector<u32> heat(picture.size(), 0x12345678u);
        normal.traceToTexture(picture.data());
        traceRayCost(costed, heat.data());

        EXPECT_EQ(costed.rayCount, normal.rayCount) << name;
        EXPECT_EQ(costed.traceCount, normal.traceCount) << name;
        s32 untraced = 0;
        for (s32 i = 0; i < normal.raysWide * normal.raysHigh; ++i)
        {
            const VoxelRay& ray = costed.rays[i];
            ASSERT_EQ(ray.hitStep, normal.rays[i].hitStep) << name << ", ray " << i;
            u32 expected = kUntracedRay.color;
            VoxelRay& alone = oneByOne.rays[i];
            alone.hitStep = 0;
            if (alone.entryStep != 0)
            {
                const s32 before = oneByOne.traceCount;
                oneByOne.traceRay(alone);
                expected = heatColour(oneByOne.traceCount - before).color;
            }
            else
                ++untraced;
            for (s32 offset : {0, 1, kTextureSide, kTextureSide + 1})
                ASSERT_EQ(heat[size_t(ray.pixelIndex + offset)], expected)
                    << name << ", ray " << i << ", pixel " << offset;
        }
        EXPECT_GT(untraced, 0) << "the table has rays that are never traced";
        for (u32 pixel : heat)
            ASSERT_NE(pixel, 0x12345678u) << "a pixel left unwritten";
    }
}

// Steps of one hand-aimed ray show as the colour of that many steps.
TEST(RayCostView, BlockShowsTheRaysSteps)
{
    VoxelRaycaster raycaster;
    disableAllRays(raycaster);
    setCell(*raycaster.grid, 10, 0, 20, 1);
    // From in front of the grid straight along +z at height 0.5: it enters
    // at step 5 and hits cell z = 20 after 15 more steps.
    VoxelRay& ray = aimRay(raycaster, 0, 0, core::vector3df(10.5f, 0.5f, -5.5f),
                           core::vector3df(0, 0, 1), 5, 60);
    std::vector<u32> heat(size_t(kTextureSide) * kTextureSide);
    traceRayCost(raycaster, heat.data());
    ASSERT_GT(ray.hitStep, 0);
    EXPECT_EQ(raycaster.traceCount, ray.hitStep - 5);
    EXPECT_EQ(heat[size_t(ray.pixelIndex)], heatColour(ray.hitStep - 5).color);
}

// The fine renderer's steps paint each ray's square in its heat colour,
// one pixel or 2 by 2 per ray, the last squares cut at the picture's odd
// edge; every pixel of the picture is written and none beyond its width
// (the rest of each row of a wider texture is left alone).
TEST(RayCostView, PaintsEachFineRaysSquare)
{
    struct Case
    {
        u32 wide, high, pixelsPerRay, pitch;
    };
    const Case cases[] = {{7, 5, 1, 7}, {7, 5, 2, 9}, {8, 6, 2, 8}, {1, 1, 2, 4}, {3, 4, 1, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.wide) + " by " + std::to_string(c.high) + ", " +
                     std::to_string(c.pixelsPerRay) + " per ray, pitch " + std::to_string(c.pitch));
        const u32 raysWide = (c.wide + c.pixelsPerRay - 1) / c.pixelsPerRay;
        const u32 raysHigh = (c.high + c.pixelsPerRay - 1) / c.pixelsPerRay;
        // A different count for every ray, a never-traced one among them.
        std::vector<s32> steps(size_t(raysWide) * raysHigh);
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] = s32(i * 37 % 300);
        steps.back() = -1;
        const u32 untouched = 0x12345678u;
        std::vector<u32> pixels(size_t(c.pitch) * c.high, untouched);
        paintRayCost(RaySteps{steps.data(), raysWide, raysHigh, c.pixelsPerRay}, pixels.data(),
                     c.pitch, c.wide, c.high);
        for (u32 y = 0; y < c.high; ++y)
            for (u32 x = 0; x < c.pitch; ++x)
            {
                const u32 pixel = pixels[size_t(y) * c.pitch + x];
                if (x >= c.wide)
                {
                    ASSERT_EQ(pixel, untouched) << "beyond the picture at " << x << ", " << y;
                    continue;
                }
                const s32 ray = steps[size_t(y / c.pixelsPerRay) * raysWide + x / c.pixelsPerRay];
                const u32 expected = ray < 0 ? kUntracedRay.color : heatColour(ray).color;
                ASSERT_EQ(pixel, expected) << "pixel " << x << ", " << y;
            }
    }
}

// The profile's counts come from the chunk tree after the frame's draw.
TEST(FrameProfile, CountsTheTerrainsMeshes)
{
    NullDevice null;
    VoxelMapObject terrain;
    TinyVolume volume(32, 16, 32, 3);
    volume.fill(0, 0, 0, 32, 4, 32, 1);
    volume.copyInto(terrain);

    Inspector inspector;
    inspector.profilerOn = true;
    inspector.profile.on = true;
    terrain.meshWatch = &inspector;
    const core::aabbox3df view(0, 0, 0, 32, 16, 32);

    inspector.profile.beginFrame();
    terrain.render(null.driver, view);
    inspector.profile.endFrame(terrain, true);
    const FrameSample first = inspector.profile.last;
    EXPECT_EQ(first.chunksMeshed, 4u) << "four 16 by 16 columns";
    EXPECT_EQ(first.chunksHeld, 4u);
    EXPECT_GT(first.quadsDrawn, 0u);
    EXPECT_EQ(first.meshBytes % 4, 0u);
    EXPECT_GT(first.meshBytes, first.quadsDrawn * 4 * u32(sizeof(video::S3DVertex)) - 1);
    EXPECT_GE(first.stageMs[int(Stage::Mesh)], 0.0);

    // Kept meshes: nothing is built again, the same is held and drawn.
    inspector.profile.beginFrame();
    terrain.render(null.driver, view);
    inspector.profile.endFrame(terrain, true);
    EXPECT_EQ(inspector.profile.last.chunksMeshed, 0u);
    EXPECT_EQ(inspector.profile.last.chunksHeld, first.chunksHeld);
    EXPECT_EQ(inspector.profile.last.quadsDrawn, first.quadsDrawn);
    EXPECT_DOUBLE_EQ(inspector.profile.last.stageMs[int(Stage::Mesh)], 0.0);

    // Voxel mode draws no terrain quads, though the leaves keep their meshes.
    inspector.profile.beginFrame();
    inspector.profile.endFrame(terrain, false);
    EXPECT_EQ(inspector.profile.last.quadsDrawn, 0u);
    EXPECT_EQ(inspector.profile.last.chunksHeld, first.chunksHeld);
    terrain.meshWatch = nullptr;
}

// Chunks are meshed inside the scene's draw: that time is the mesh stage's
// and is taken out of the scene's, so that no time counts twice and the
// stages add up to no more than the whole frame.
TEST(FrameProfile, MeshingTimeIsTakenOutOfTheScenes)
{
    FrameProfile profile;
    profile.on = true;
    const TinyVolume volume = randomVolume(3, 64, 32, 64, 9, 0.5);
    VoxelMapObject terrain;
    profile.beginFrame();
    profile.mark(Stage::Input);
    profile.chunkMeshingBegins();
    CubeMeshBuilder builder;
    CubeMeshBuffer mesh;
    const core::vector3df origin(0, 0, 0);
    builder.addVolume(origin, origin, volume.size(), volume.size(), volume.cells.data(),
                      volume.palette.data(), mesh, FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT,
                      s32(volume.palette.size()));
    profile.chunkMeshed();
    profile.mark(Stage::Scene);
    profile.endFrame(terrain, true);

    const FrameSample& sample = profile.last;
    ASSERT_GT(mesh.primitiveCount, 0u);
    EXPECT_GT(sample.stageMs[int(Stage::Mesh)], 0.0);
    double stages = 0.0;
    for (int stage = 0; stage < int(Stage::Frame); ++stage)
        stages += sample.stageMs[stage];
    EXPECT_LE(stages, sample.stageMs[int(Stage::Frame)] + 1e-6)
        << "mesh " << sample.stageMs[int(Stage::Mesh)] << " ms, scene "
        << sample.stageMs[int(Stage::Scene)] << " ms";
}

TEST(FrameProfile, OffMeasuresNothing)
{
    FrameProfile profile;
    profile.beginFrame();
    profile.mark(Stage::Input);
    profile.chunkMeshingBegins();
    profile.chunkMeshed();
    VoxelMapObject terrain;
    profile.endFrame(terrain, true);
    EXPECT_EQ(profile.framesEnded, 0u);
    EXPECT_EQ(profile.current.chunksMeshed, 0u);
}

TEST(Screenshot, NamesFromTheLocalTime)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    const struct
    {
        int suffix;
        const char* expected;
    } cases[] = {{0, "tessara-20260105-070309.png"},
                 {1, "tessara-20260105-070309-1.png"},
                 {12, "tessara-20260105-070309-12.png"}};
    for (const auto& c : cases)
        EXPECT_EQ(screenshotName(t, c.suffix), c.expected);
}

TEST(Screenshot, TakenNamesGetASuffix)
{
    // The names of this second and the next are taken, so whichever second
    // the call falls in, it needs a suffix.
    const std::string folder = testFile("tessara-shots");
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::vector<std::string> made;
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now; second <= now + 1; ++second)
    {
        std::tm local{};
        localtime_r(&second, &local);
        const std::string path = folder + "/" + screenshotName(local, 0);
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr) << path;
        std::fclose(f);
        made.push_back(path);
    }
    const std::string path = freeScreenshotPath(folder);
    EXPECT_EQ(path.rfind(folder + "/tessara-", 0), 0u) << path;
    EXPECT_NE(path.find("-1.png"), std::string::npos) << path;
    for (const std::string& m : made)
        std::remove(m.c_str());
    std::remove(folder.c_str());
}

} // namespace

// A driver without render targets (the null driver) gets no panel texture
// and says so, so that the overlay draws its panel directly every frame.
TEST(ProfilerOverlay, WithoutRenderTargetsDrawsDirectly)
{
    NullDevice null;
    PanelTexture panel("test-panel");
    EXPECT_FALSE(panel.beginDrawing(null.driver, core::recti(0, 0, 64, 32),
                                    video::SColor(160, 0, 0, 0)));
    EXPECT_FALSE(panel.holdsPicture(null.driver));

    ProfilerOverlay overlay;
    FrameSample sample;
    for (int i = 0; i < 3; ++i)
        overlay.addFrame(sample, 10.0 * i);
    for (double timeMs : {30.0, 31.0})  // a second frame: still drawn
    {
        null.driver->beginScene(true, true, video::SColor(0, 0, 0, 0));
        EXPECT_EQ(overlay.draw(null.driver, nullptr, timeMs), 5u) << "three bars, two marks";
        null.driver->endScene();
    }
}
