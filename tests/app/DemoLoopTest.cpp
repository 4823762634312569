// The program's frame on a null-driver device, with the engine's timer
// stopped so that each frame's clock reading is chosen by the test. Runs
// from the program's folder, on the generated data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KeyEvents.h"
#include "NullDevice.h"
#include "app/BenchmarkReplay.h"
#include "app/DemoLoop.h"
#include "app/TargetTexture.h"
#include "inspect/Inspector.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

class DemoFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startDemoOn(loop, createNullDevice()));
        timer = loop.device->getTimer();
        timer->stop();
    }
    void TearDown() override
    {
        stopDemo(loop);
    }

    // Runs one frame with the timer reading at milliseconds.
    bool frameAt(u32 milliseconds)
    {
        timer->setTime(milliseconds);
        return runFrame(loop);
    }

    DemoLoop loop;
    ITimer* timer = nullptr;
};

TEST_F(DemoFrame, DrawsTheHudWithPolygonFiguresAndStampsTheWindowIntoTheGrid)
{
    ASSERT_TRUE(frameAt(20));
    int fps = -1, polygons = -1, rays = -1, traces = -1;
    ASSERT_EQ(std::sscanf(loop.text, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d", &fps, &polygons,
                          &rays, &traces), 4)
        << loop.text;
    EXPECT_EQ(rays, 0) << "polygon mode traces nothing";
    EXPECT_EQ(traces, 0);
    EXPECT_TRUE(loop.node->isVisible());

// The grid holds the terrain window at the scroll position.
    const VoxelObject& grid = *loop.node->raycaster.grid;
    const VoxelMapObject& terrain = loop.node->mapObject;
    const s32 left = s32(loop.node->scrollPosition.X), near = s32(loop.node->scrollPosition.Z);
    s32 mismatches = 0, solid = 0;
    for (s32 y = 0; y < grid.sizeY && y < terrain.sizeY; ++y)
        for (s32 z = 0; z < grid.sizeZ; ++z)
            for (s32 x = 0; x < grid.sizeX; ++x)
            {
                const u32 cell = grid.getVoxel(x, y, z);
                solid += cell != 0;
                mismatches += cell != terrain.getVoxel(x + left, y, z + near);
            }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(solid, 0);
}

TEST_F(DemoFrame, HeldArrowsScrollByTheClockStepsOfTheFrame)
{
    // Away from the terrain's near and left edges first, where the scroll
    // position is held at 0.
    bool* const keyDown = loop.state.keyDown;
    keyDown[KEY_RIGHT] = keyDown[KEY_UP] = true;
    ASSERT_TRUE(frameAt(1000));
    keyDown[KEY_RIGHT] = keyDown[KEY_UP] = false;
    ASSERT_GE(loop.node->scrollPosition.X, 32.0f);
    ASSERT_GE(loop.node->scrollPosition.Z, 32.0f);

    struct Case { EKEY_CODE key; f32 dx, dz; };
    const Case cases[] = {{KEY_RIGHT, 1, 0}, {KEY_UP, 0, 1}, {KEY_LEFT, -1, 0}, {KEY_DOWN, 0, -1}};
    u32 now = 1000;
    for (const Case& c : cases)
    {
        // 250 ms at 64 cells a second: the steps the clock gives this frame.
        now += 250;
        FrameClock clock = loop.clock;
        const s32 steps = tickFrameClock(clock, now, now).steps;
        ASSERT_GT(steps, 0);
        const core::vector3df before = loop.node->scrollPosition;
        keyDown[c.key] = true;
        ASSERT_TRUE(frameAt(now));
        keyDown[c.key] = false;
        EXPECT_EQ(loop.node->scrollPosition.X, before.X + c.dx * f32(steps)) << "key " << c.key;
        EXPECT_EQ(loop.node->scrollPosition.Z, before.Z + c.dz * f32(steps)) << "key " << c.key;
    }
}

TEST_F(DemoFrame, HeldQEndsTheLoopBeforeAnythingIsDrawn)
{
    loop.state.keyDown[KEY_KEY_Q] = true;
    EXPECT_FALSE(frameAt(20));
    EXPECT_STREQ(loop.text, "") << "the HUD was drawn";
    EXPECT_EQ(loop.driver->getPrimitiveCountDrawn(0), 0u);
}

// [ and ] on the loop's own receiver: the rate reaches every emitter from
// the next frame, outlasts M and Backspace, and its label stands two
// seconds from that frame.
TEST_F(DemoFrame, TheChosenEmissionRateReachesTheEmittersAndOutlastsMAndBackspace)
{
    auto release = [&](EKEY_CODE key) {
        loop.receiver.OnEvent(keyEvent(key, true));
        return loop.receiver.OnEvent(keyEvent(key, false));
    };
    auto rates = [&]() {
        std::vector<s32> found;
        for (const ParticleEmitter* e : loop.node->particleSystem.emitters)
            found.push_back(e->rate);
        return found;
    };
    const std::vector<s32> fourTimes{80, 80}, none{0, 0}, sceneRate{20, 20};

    ASSERT_TRUE(frameAt(100));
    EXPECT_EQ(rates(), sceneRate);
    EXPECT_EQ(shownRateLabel(loop.state, 100), nullptr) << "a label without a key";

    EXPECT_TRUE(release(KEY_OEM_6));
    EXPECT_TRUE(release(KEY_OEM_6));
    ASSERT_TRUE(frameAt(200));
    EXPECT_EQ(rates(), fourTimes);
    EXPECT_STREQ(shownRateLabel(loop.state, 200), "emission x4");
    EXPECT_STREQ(shownRateLabel(loop.state, 2199), "emission x4");
    EXPECT_EQ(shownRateLabel(loop.state, 2200), nullptr);

    for (EKEY_CODE key : {KEY_KEY_M, KEY_BACK})
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(release(key));
        EXPECT_EQ(rates(), sceneRate) << "the new emitters start at the scene's rate";
        ASSERT_TRUE(frameAt(300));
        EXPECT_EQ(rates(), fourTimes);
    }

    // At none, nothing is emitted however many frames pass.
    for (int press = 0; press < 6; ++press)
        release(KEY_OEM_4);
    EXPECT_TRUE(release(KEY_BACK));
    u32 now = 300;
    for (int frame = 0; frame < 100; ++frame)
        ASSERT_TRUE(frameAt(now += 20));
    EXPECT_EQ(rates(), none);
    EXPECT_STREQ(shownRateLabel(loop.state, 320), "emission x0");
    for (const ParticleEmitter* e : loop.node->particleSystem.emitters)
        for (const particle& p : e->particles)
            EXPECT_LE(p.life, 0.0f) << "a particle was emitted at none";
}

// The null driver's textures hold no pixels: a target of the size and
// format the ray caster writes, in memory, all black to begin with.
class MemoryTarget : public video::ITexture
{
public:
    MemoryTarget() : ITexture("memory target"), pixels(256 * 256, 0xFF000000u) {}
    void* lock(video::E_TEXTURE_LOCK_MODE, u32) override { return pixels.data(); }
    void unlock() override {}
    const core::dimension2du& getOriginalSize() const override { return size; }
    const core::dimension2du& getSize() const override { return size; }
    video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
    video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
    u32 getPitch() const override { return 256 * 4; }
    void regenerateMipMapLevels(void*) override {}

    std::vector<u32> pixels;
    const core::dimension2du size{256, 256};
};

// The HUD's Polygons figure counts the scene alone: the lines and bars a
// view draws over it are taken out of the driver's count. With particles
// held, every frame draws the same scene.
TEST_F(DemoFrame, PolygonsFigureLeavesOutWhatTheViewsDraw)
{
    loop.receiver.particlesPaused = true;
    u32 now = 0;
    auto polygonsShown = [&]() {
        int fps = -1, polygons = -1, rays = -1, traces = -1;
        EXPECT_TRUE(frameAt(now += 20));
        EXPECT_EQ(std::sscanf(loop.text, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d", &fps,
                              &polygons, &rays, &traces), 4)
            << loop.text;
        return polygons;
    };
    // The first frames mesh the terrain; the figure reads one frame late.
    polygonsShown();
    polygonsShown();
    const int scene = polygonsShown();
    ASSERT_GT(scene, 0);

    struct View
    {
        const char* name;
        bool Inspector::*on;
    };
    const View views[] = {{"chunk view", &Inspector::chunkViewOn},
                          {"profiler", &Inspector::profilerOn}};
    for (const View& view : views)
    {
        SCOPED_TRACE(view.name);
        loop.inspector.*view.on = true;
        polygonsShown();
        const int withView = polygonsShown();
        // The view did draw primitives of its own this frame.
        EXPECT_GT(loop.driver->getPrimitiveCountDrawn(0), u32(scene));
        EXPECT_EQ(withView, scene);
        loop.inspector.*view.on = false;
    }
}

TEST_F(DemoFrame, VoxelModeTracesIntoTheTargetAndHidesThePolygonScene)
{
    MemoryTarget target;
    loop.target = &target;
    loop.traceable = canTraceInto(loop.target);
    ASSERT_TRUE(loop.traceable);

    loop.state.polygonMode = false;
    ASSERT_TRUE(frameAt(20));
    EXPECT_FALSE(loop.node->isVisible()) << "the polygon scene is still shown";
    ASSERT_TRUE(frameAt(40));
    int fps = -1, polygons = -1, rays = -1, traces = -1;
    ASSERT_EQ(std::sscanf(loop.text, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d", &fps, &polygons,
                          &rays, &traces), 4)
        << loop.text;
    EXPECT_EQ(rays, loop.node->raycaster.rayCount);
    EXPECT_GT(rays, 0);
    EXPECT_GT(traces, 0);

    const long lit = std::count_if(target.pixels.begin(), target.pixels.end(),
                                   [](u32 p) { return p != 0xFF000000u; });
    EXPECT_GT(lit, 256 * 256 / 4) << "the trace left the target mostly black";
    loop.target = nullptr;
}

// The replay draws the geometry of the frame it follows, and leaves every
// mesh to be drawn from buffer objects again.
TEST_F(DemoFrame, PolygonReplayDrawsTheFramesGeometryAndPutsTheHintsBack)
{
    loop.state.polygonMode = false;
    ASSERT_TRUE(frameAt(20));
    ReplayFigures figures;
    // As in the tour, which reads the live frames from the profile.
    loop.inspector.benchmarking = true;
    ASSERT_TRUE(runPolygonReplay(loop, 3, figures));
    EXPECT_TRUE(loop.state.polygonMode);
    int fps = -1, polygons = -1, rays = -1, traces = -1;
    ASSERT_EQ(std::sscanf(loop.text, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d", &fps, &polygons,
                          &rays, &traces), 4)
        << loop.text;
    ASSERT_GT(polygons, 0);
    EXPECT_EQ(loop.driver->getPrimitiveCountDrawn(0), u32(polygons))
        << "the replay drew other geometry than the frames before it";
    EXPECT_GE(figures.frameMs, 0.0);
    EXPECT_GE(figures.fromArraysMs, 0.0);
    EXPECT_GE(figures.fromBuffersMs, 0.0);
    // Three frames asked: three rounds of one frame each way, every live
    // frame counted once, as meshing or not.
    EXPECT_EQ(figures.rounds, 3);
    EXPECT_EQ(figures.framesPerRound, 1);
    EXPECT_EQ(figures.liveFrames, 3);
    EXPECT_LE(figures.meshingFrames, figures.liveFrames);
    EXPECT_LE(figures.lowestRatio, figures.roundRatio);
    EXPECT_LE(figures.roundRatio, figures.highestRatio);

    VoxSceneNode& node = *loop.node;
    for (const VoxelObject& model : node.models)
        EXPECT_EQ(model.hardwareMappingHint(), scene::EHM_STATIC);
    EXPECT_EQ(node.textObject.hardwareMappingHint(), scene::EHM_STATIC);
    EXPECT_EQ(node.mapObject.hardwareMappingHint(), scene::EHM_STATIC);
    ASSERT_NE(node.mapObject.root, nullptr);
    const VoxelMapObjectNode* leaf = node.mapObject.root;
    while (!leaf->children.empty())
        leaf = *leaf->children.begin();
    EXPECT_EQ(leaf->hardwareMappingHint(), scene::EHM_STATIC);
}

TEST(PolygonReplayLine, GivesTheThreeFiguresAndTheirRatio)
{
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    printPolygonReplay(out, ReplayFigures{30.0, 26.0, 25.0});
    std::rewind(out);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    std::fclose(out);
    EXPECT_STREQ(line, "benchmark polygon replay: frame 30.00 ms, its geometry again from arrays "
                       "26.00 ms, from buffer objects 25.00 ms (frame 1.20 times the buffer-object "
                       "replay)\n");
}

TEST(PolygonReplayLine, RoundsLineGivesTheRoundsAndTheFramesThatMeshed)
{
    ReplayFigures figures{30.0, 26.0, 25.0};
    figures.rounds = 5;
    figures.framesPerRound = 20;
    figures.roundRatio = 1.04;
    figures.lowestRatio = 0.97;
    figures.highestRatio = 1.31;
    figures.liveFrames = 100;
    figures.meshingFrames = 12;
    figures.frameWithoutMeshingMs = 24.5;
    const auto printed = [](const ReplayFigures& f) {
        FILE* out = std::tmpfile();
        printPolygonReplayRounds(out, f);
        std::rewind(out);
        char line[512] = {};
        if (!std::fgets(line, sizeof line, out))
            line[0] = 0;
        std::fclose(out);
        return std::string(line);
    };
    EXPECT_EQ(printed(figures),
              "benchmark polygon replay rounds: 5 of 20 frames each way, frame against the "
              "buffer-object replay 1.04 times (rounds 0.97 to 1.31); 12 of 100 live frames "
              "meshed chunks, the others' median 24.50 ms\n");
    // A replay that measured no round prints nothing.
    EXPECT_EQ(printed(ReplayFigures{30.0, 26.0, 25.0}), "");
}

} // namespace

// The camera's aspect ratio follows the window the driver reports, from
// the frame after a resize on; the first shape is the one it was made with.
TEST_F(DemoFrame, CameraAspectFollowsTheResizedWindow)
{
    ASSERT_TRUE(frameAt(20));
    const core::dimension2du first = loop.driver->getScreenSize();
    EXPECT_EQ(loop.camera->getAspectRatio(), f32(first.Width) / f32(first.Height));

    const core::dimension2du sizes[] = {{1000, 560}, {520, 700}, {1, 1}, {800, 600}};
    u32 now = 40;
    for (const core::dimension2du& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        loop.driver->OnResize(size);
        ASSERT_TRUE(frameAt(now += 20));
        EXPECT_EQ(loop.driver->getScreenSize(), size);
        EXPECT_EQ(loop.camera->getAspectRatio(), f32(size.Width) / f32(size.Height));
        const core::matrix4& projection = loop.camera->getProjectionMatrix();
        // The projection's x scale is its y scale over the aspect ratio.
        EXPECT_FLOAT_EQ(projection[0], projection[5] * f32(size.Height) / f32(size.Width));
    }
}

// V in voxel mode hands the picture to the fine renderer: one ray per
// pixel of the window (or of the picture size a benchmark leg sets), or
// per 2 by 2 pixels, and the HUD counts its rays and steps; the models
// turn as in polygon mode. V again gives the ray caster's figures back.
TEST_F(DemoFrame, TheFineRendererTracesThePicturesPixelsAndTheHudCountsThem)
{
    auto release = [&](EKEY_CODE key) {
        loop.receiver.OnEvent(keyEvent(key, true));
        return loop.receiver.OnEvent(keyEvent(key, false));
    };
    auto hudRaysAndTraces = [&](int& rays, int& traces) {
        int fps = -1, polygons = -1;
        return std::sscanf(loop.text, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d", &fps, &polygons,
                           &rays, &traces) == 4;
    };
    ASSERT_TRUE(release(KEY_KEY_R));
    ASSERT_TRUE(release(KEY_KEY_V));
    // The frame that takes in R still draws the polygon scene first.
    ASSERT_TRUE(frameAt(10));
    const core::dimension2du screen = loop.driver->getScreenSize();
    struct Case
    {
        const char* name;
        core::dimension2du pictureSize;
        u32 pixelsPerRay;
        s32 rays;
    };
    const Case cases[] = {
        {"the window", {0, 0}, 1, s32(screen.Width * screen.Height)},
        {"the window, half rays", {0, 0}, 2, s32(((screen.Width + 1) / 2) * ((screen.Height + 1) / 2))},
        {"a larger picture", {1920, 1080}, 1, 1920 * 1080},
        {"an odd picture, half rays", {321, 241}, 2, 161 * 121},
    };
    u32 now = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        loop.finePictureSize = c.pictureSize;
        loop.pixelsPerRay = c.pixelsPerRay;
        const f32 angle = loop.node->modelAngle;
        ASSERT_TRUE(frameAt(now += 20));
        EXPECT_FALSE(loop.node->isVisible());
        EXPECT_EQ(loop.node->fineRenderer.rayCount, c.rays);
        int rays = -1, traces = -1;
        ASSERT_TRUE(hudRaysAndTraces(rays, traces)) << loop.text;
        EXPECT_EQ(rays, c.rays);
        EXPECT_EQ(traces, loop.node->fineRenderer.stepCount);
        EXPECT_GT(traces, rays / 4) << "hardly a step per ray";
        EXPECT_EQ(loop.node->modelAngle, angle + 0.5f) << "the models stood still";
    }

    ASSERT_TRUE(release(KEY_KEY_V));
    ASSERT_TRUE(frameAt(now += 20));
    int rays = -1, traces = -1;
    ASSERT_TRUE(hudRaysAndTraces(rays, traces)) << loop.text;
    EXPECT_EQ(rays, loop.node->raycaster.rayCount);
    EXPECT_EQ(traces, loop.node->raycaster.traceCount);
}
