#pragma once
// The views over the demo and the frame profile behind them, as the frame
// loop calls them. With every view off each call is a test of a flag and
// the frame is drawn exactly as without them.

#include <string>

#include <irrlicht.h>

#include "inspect/ChunkView.h"
#include "inspect/FrameProfile.h"
#include "inspect/ProfilerOverlay.h"
#include "inspect/RayCostView.h"

class VoxSceneNode;

class Inspector : public ChunkMeshWatch
{
public:
    // The keys: F1 profiler overlay, F2 chunk view, F3 ray-cost view,
    // F12 screenshot at the end of the next frame.
    void toggleProfiler();
    void toggleChunkView() { chunkViewOn = !chunkViewOn; }
    void toggleRayCost() { rayCostOn = !rayCostOn; }
    void requestScreenshot() { screenshotWanted = true; }

    bool anyViewOn() const { return profilerOn || chunkViewOn || rayCostOn; }

    // Start of a frame: the profile runs for the overlay or a benchmark,
    // and the terrain reports its chunk builds only while someone looks.
    void beginFrame(VoxSceneNode& scene);

    // The stage that began at the previous mark ends now.
    void mark(Stage stage) { profile.mark(stage); }

    // After the scene's draw, in its 3D view: the chunk boxes when the
    // scene was drawn (polygon mode).
    void drawOverScene(irr::video::IVideoDriver* driver, VoxSceneNode& scene, bool sceneDrawn);

    // Traces the heat picture instead of the normal one when the ray-cost
    // view is on; false (nothing done) otherwise.
    bool traceInto(VoxSceneNode& scene, irr::u32* pixels);
    // The same for the fine renderer's picture of size, from its last
    // trace's steps, in place of its shading.
    bool paintRayCostInto(const RaySteps& rays, irr::u32* pixels, irr::u32 pitchInPixels,
                          const irr::core::dimension2du& size);

    // After the HUD: the overlay and the legends.
    void drawOverlays(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font,
                      bool polygonMode);

    // Around the driver's end of scene: the screenshot, and the profile's
    // end of frame.
    void beforeEndScene(irr::video::IVideoDriver* driver);
    void afterEndScene(irr::video::IVideoDriver* driver, VoxSceneNode& scene, bool polygonMode);

    void chunkMeshingBegins() override;
    void chunkMeshed(const VoxelMapObjectNode& chunk) override;

    // Milliseconds on the steady clock since the program began.
    static double nowMs();

    // Primitives the views drew in the last finished frame: the driver
    // counts them with the scene's, and the HUD leaves them out.
    irr::u32 viewPrimitivesOfLastFrame() const { return viewPrimitivesShown; }

    bool profilerOn = false;
    bool chunkViewOn = false;
    bool rayCostOn = false;
    bool screenshotWanted = false;
    bool benchmarking = false;       // the benchmark tour reads the profile
    std::string screenshotFolder = ".";
    FrameProfile profile;
    ProfilerOverlay overlay;
    ChunkView chunkView;

private:
    bool screenshotTaken = false;    // this frame's back buffer is saved
    irr::u32 viewPrimitives = 0;     // drawn by the views in this frame
    irr::u32 viewPrimitivesShown = 0;  // in the frame the driver counted last
};
