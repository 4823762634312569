#pragma once
// The demo's start-up and one pass of its frame loop, shared by the program
// and the frame-rate tool so that both run exactly the same frame.

#include <chrono>
#include <memory>
#include <string>
#include <irrlicht.h>

#include "app/EventReceiver.h"
#include "app/FinePicture.h"
#include "app/FrameClock.h"
#include "inspect/Inspector.h"
#include "raycast/FineRenderer.h"
#include "scene/SceneFiles.h"
#include "threads/BackgroundWorker.h"
#include "threads/WorkerPool.h"
#include "voxel/DemoDimensions.h"

class VoxSceneNode;
struct ModelViewer;

// The whole-scene renderer's trace of one frame, as a job for another
// thread: the scene and the renderer must be left alone until it returns.
struct FineTraceJob
{
    FineRenderer* renderer = nullptr;
    const FineScene* scene = nullptr;
    FineCamera camera;
    WorkerPool* pool = nullptr;
    void operator()() const { renderer->trace(*scene, camera, *pool); }
};

// When each stage of startDemo ended, for the start-up timing tool.
struct StartUpMoments
{
    using Moment = std::chrono::steady_clock::time_point;
    Moment begun, deviceCreated, fontLoaded, sceneBuilt, cameraPlaced, textureLoaded, ready;
};

// Everything the loop holds for the whole run. The device owns the engine
// objects; the receiver lives here, so it outlives the dropped device.
struct DemoLoop
{
    std::string dataFolder = "data";               // where the scene's VXO files are read
    SceneFiles sceneFiles;                         // when it names maps, read instead of dataFolder's
    irr::core::dimension2du windowSize{kScreenWidth, kScreenHeight}; // the window to open
    bool windowSizeGiven = false;                  // named by the user: checked against the screen
    bool fullscreen = false;                       // the whole screen, at its size unless given
    std::string startError;                        // why startDemo refused, when it says
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    irr::gui::IGUIEnvironment* guienv = nullptr;
    irr::gui::IGUIFont* font = nullptr;             // null: no HUD
    VoxSceneNode* node = nullptr;                   // kept alive by the root node
    irr::scene::ICameraSceneNode* camera = nullptr;
    LoopState state;                                // the held keys and the render mode
    MyEventReceiver receiver{state};
    FrameClock clock;
    irr::video::ITexture* target = nullptr;         // null: voxel mode shows black
    bool traceable = false;                         // target is what the ray caster writes
    // A second texture like target, or null: the frames trace into the two
    // by turns (see startDemo).
    irr::video::ITexture* spareTarget = nullptr;
    char text[256] = {};                            // the HUD's formatted lines
    StartUpMoments startUp;                         // filled by startDemo
    Inspector inspector;                            // F1, F2, F3, F12 and the profile
    // Set for the viewer: the scene shows its model alone instead of the
    // demo's scene (app/ModelViewer.h). Not owned.
    ModelViewer* viewer = nullptr;
    unsigned threadCount = 0;                       // the fine renderer's threads; 0: every usable core
    std::unique_ptr<WorkerPool> pool;               // those threads, started once by startDemoOn
    irr::u32 pixelsPerRay = 1;                      // the fine renderer's: 1 or 2 (2 by 2 pixels a ray)
    FinePicture finePicture;                        // the fine renderer's texture
    // The fine renderer's picture size: 0 by 0 follows the window, drawn
    // texel for pixel; any other is drawn stretched over the window (the
    // benchmark's large legs in a smaller window).
    irr::core::dimension2du finePictureSize{0, 0};
    // The fine renderer traces a frame on its threads while this thread
    // shows the picture of the frame before (and its HUD) and the GL
    // presents it; the frame's own picture is shaded after, to be shown by
    // the next frame. Off: each frame traces, shades and shows its own.
    bool overlapFineTrace = false;
    // The picture shaded at the end of the last frame, not yet shown, of
    // this size (0 by 0: none) and rays of this many pixels a side; and
    // the rays and steps of its trace.
    irr::core::dimension2du heldFineSize{0, 0};
    irr::u32 heldPixelsPerRay = 1;
    irr::s32 heldFineRays = 0, heldFineSteps = 0;
    irr::s32 shownFineRays = 0, shownFineSteps = 0;  // of the picture this frame shows
    FineTraceJob fineTraceJob;                       // the trace under way
    std::unique_ptr<BackgroundWorker> fineTraceThread;  // runs it; made at the first overlap
};

// Opens the window (windowSize, or the whole screen) and builds the scene,
// the camera, the receiver and the first camera placement. The window can
// be resized; every view follows the size the driver reports. False when
// no driver gives a device, or when a given size is larger than the screen
// (startError says so).
bool startDemo(DemoLoop& loop);

// The same on a device made elsewhere (the benchmarks' null driver); the
// loop takes over the reference. False for a null device.
bool startDemoOn(DemoLoop& loop, irr::IrrlichtDevice* device);

// One frame: clock, scrolling, camera, particles, grid, drawing, HUD.
// False when Q is held: the loop ends before anything is drawn.
bool runFrame(DemoLoop& loop);

// The same frame built without the inspector's calls: what the frame costs
// without the profile, for the benchmark that weighs it.
bool runFrameWithoutInspection(DemoLoop& loop);

// The rate label while it stands (for two seconds from the first frame
// after [ or ]), else null; now is the loop's clock reading in ms.
const char* shownRateLabel(const LoopState& state, irr::u32 now);

// Drops the device; the loop's engine pointers are dead afterwards.
void stopDemo(DemoLoop& loop);
