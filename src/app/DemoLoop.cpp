#include "app/DemoLoop.h"

#include <cstdio>
#include <utility>

#include "app/DemoImages.h"
#include "app/Hud.h"
#include "app/ProgramFolder.h"
#include "app/ModelViewer.h"
#include "app/ScreenSize.h"
#include "app/TargetTexture.h"
#include "particles/EmissionRate.h"
#include "scene/FineView.h"
#include "scene/VoxSceneNode.h"
#include "voxel/VolumeStamp.h"
#include "voxel/DemoDimensions.h"

using namespace irr;

namespace {

// How long the rate label stands after [ or ].
const u32 kRateLabelMs = 2000;

// Direct3D 9 first, OpenGL second; -1 ends the list.
const s32 kDriverPreference[] = {video::EDT_DIRECT3D9, video::EDT_OPENGL, -1};

IrrlichtDevice* createFirstDevice(const core::dimension2du& size, bool fullscreen)
{
    for (const s32* driver = kDriverPreference; *driver != -1; ++driver)
    {
        // A driver the engine was built without still opens a display
        // connection and a window before it fails; on an X server that has
        // no other client the server then resets, and the next driver
        // cannot connect.
        if (!IrrlichtDevice::isDriverSupported(video::E_DRIVER_TYPE(*driver)))
            continue;
        IrrlichtDevice* device = createDevice(video::E_DRIVER_TYPE(*driver), size, 16,
                                              fullscreen, false, false, nullptr);
        if (!device)
            continue;
        // At once, before the first frame: the engine maps the window anew.
        if (!fullscreen)
            device->setResizable(true);
        return device;
    }
    return nullptr;
}

} // namespace

bool startDemo(DemoLoop& loop)
{
    loop.startUp.begun = std::chrono::steady_clock::now();
    IrrlichtDevice* device = nullptr;
    if (!loop.windowSizeGiven && !loop.fullscreen)
        device = createFirstDevice(loop.windowSize, false);
    else
    {
        // The screen is looked at, and its connection held, only where the
        // options need it.
        const ScreenLook screen;
        core::dimension2du size = loop.windowSize;
        // Unknown (0 by 0): the usual size, on a screen of any size.
        if (!loop.windowSizeGiven && screen.size().Width != 0)
            size = screen.size();
        if (!windowFitsScreen(size, screen.size(), loop.startError))
            return false;
        device = createFirstDevice(size, loop.fullscreen);
    }
    loop.startUp.deviceCreated = std::chrono::steady_clock::now();
    return startDemoOn(loop, device);
}

bool startDemoOn(DemoLoop& loop, IrrlichtDevice* device)
{
    using Clock = std::chrono::steady_clock;
    loop.device = device;
    if (!loop.device)
        return false;
    // The engine's own start-up lines, out at once like the program's.
    std::fflush(stdout);

    loop.device->setWindowCaption(L"Tessara Demo");
    loop.driver = loop.device->getVideoDriver();
    loop.smgr = loop.device->getSceneManager();
    loop.guienv = loop.device->getGUIEnvironment();
    // The engine's image loaders trust the sizes a file states: a file they
    // could not read safely is no font (no HUD text) or no texture.
    loop.font = loadHudFont(loop.device, findProgramFile("data/fontcourier.bmp").c_str());
    loop.startUp.fontLoaded = Clock::now();

    // The root node keeps the scene node alive until the device is dropped;
    // the pointer stays valid for the whole run.
    scene::ISceneNode* root = loop.smgr->getRootSceneNode();
    if (loop.viewer)
        loop.node = new VoxSceneNode(root, loop.smgr, loop.viewer->model.volume);
    else if (loop.sceneFiles.maps.empty())
        loop.node = new VoxSceneNode(root, loop.smgr, loop.dataFolder);
    else
        loop.node = new VoxSceneNode(root, loop.smgr, loop.sceneFiles);
    loop.node->drop();
    loop.startUp.sceneBuilt = Clock::now();

    loop.camera = loop.smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                                core::vector3df(0, 0, 100), -1, true);
    loop.device->getCursorControl()->setVisible(false);

    loop.receiver.node = loop.node;
    loop.receiver.inspector = &loop.inspector;
    loop.receiver.viewing = loop.viewer != nullptr;
    loop.device->setEventReceiver(&loop.receiver);

    if (loop.viewer)
        frameViewedModel(loop);
    else
        loop.node->updateCamera(loop.camera);
    loop.startUp.cameraPlaced = Clock::now();

    // Without mipmaps: the engine rebuilds a texture's mipmaps on every
    // unlock, once a frame here, and the 2D image is drawn from the top
    // level only. On the software GL that rebuild, after wireframe frames
    // with the chunk view's lines, left every later 2D drawing rasterized
    // as outlines: the voxel picture and the HUD went black.
    const bool mipmaps = loop.driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    loop.driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    loop.target = loadTargetTexture(loop.device, findProgramFile("target256x256.png").c_str());
    // Any other texture is still drawn, but never traced into.
    loop.traceable = canTraceInto(loop.target);
    // The frames trace into two textures by turns. A texture drawn in the
    // frame before is still being read by the GL when the next frame
    // uploads into it, and the upload waits for that drawing (with the
    // software GL: 0.1 to 0.15 ms, ten times the upload itself). Every pixel
    // is traced anew each frame, so what either texture held before never
    // shows.
    if (loop.traceable)
    {
        const core::dimension2du side{u32(kTextureSide), u32(kTextureSide)};
        loop.spareTarget = loop.driver->addTexture(side, "spare target", video::ECF_A8R8G8B8);
        if (loop.spareTarget && !canTraceInto(loop.spareTarget))
        {
            loop.driver->removeTexture(loop.spareTarget);
            loop.spareTarget = nullptr;
        }
    }
    loop.driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
    loop.startUp.textureLoaded = Clock::now();

    // The fine renderer's threads, once for the whole run; a kept terrain
    // read again uses them too. The terrain meshes ahead on a thread of
    // its own.
    loop.pool.reset(new WorkerPool(loop.threadCount ? loop.threadCount : usableCoreCount()));
    loop.node->pool = loop.pool.get();
    loop.node->mapObject.meshAhead = true;

    loop.clock = FrameClock();
    loop.startUp.ready = Clock::now();
    return true;
}

namespace {

// Stands in for the inspector where the frame is built without it: every
// call is empty, so the compiler leaves nothing of them.
struct NoInspection
{
    void beginFrame(VoxSceneNode&) {}
    void mark(Stage) {}
    void drawOverScene(video::IVideoDriver*, VoxSceneNode&, bool) {}
    bool traceInto(VoxSceneNode&, u32*) { return false; }
    bool paintRayCostInto(const RaySteps&, u32*, u32, const core::dimension2du&) { return false; }
    void drawOverlays(video::IVideoDriver*, gui::IGUIFont*, bool) {}
    void beforeEndScene(video::IVideoDriver*) {}
    void afterEndScene(video::IVideoDriver*, VoxSceneNode&, bool) {}
    u32 viewPrimitivesOfLastFrame() const { return 0; }
};

// The camera's aspect ratio follows the window when it is resized. Set only
// on a change: the camera took the window's first shape when it was made.
void followWindowShape(scene::ICameraSceneNode* camera, const core::dimension2du& screen)
{
    if (screen.Width == 0 || screen.Height == 0)
        return;
    const f32 aspect = f32(screen.Width) / f32(screen.Height);
    if (camera->getAspectRatio() != aspect)
        camera->setAspectRatio(aspect);
}

// The fine renderer's picture size for the window, 0 by 0 when the window
// has no pixels (minimised: nothing to show).
core::dimension2du finePictureSizeOf(const DemoLoop& loop, const core::dimension2du& screen)
{
    const core::dimension2du size = loop.finePictureSize.Width != 0 ? loop.finePictureSize : screen;
    return size.Width == 0 || size.Height == 0 ? core::dimension2du(0, 0) : size;
}

// The trace of this frame from the scene's camera, made ready for another
// thread or for this one.
void prepareFineTrace(DemoLoop& loop, const core::dimension2du& size)
{
    FineRenderer& renderer = loop.node->fineRenderer;
    renderer.resize(size.Width, size.Height, loop.pixelsPerRay);
    FineTraceJob& job = loop.fineTraceJob;
    job.renderer = &renderer;
    job.pool = loop.pool.get();
    job.camera = fineCameraOf(*loop.camera);
    // The camera takes the window's shape; a picture of another shape (a
    // benchmark leg) is seen as that shape and stretched.
    job.camera.aspect = f32(size.Width) / f32(size.Height);
    job.scene = &loop.node->prepareFineScene();
}

// The last trace's shading straight into the locked texture (or the
// ray-cost view's colours) and its upload. A driver without a texture to
// write into (the null driver's cannot be locked) still traces, for the
// figures.
template <class Inspection>
void shadeFinePicture(DemoLoop& loop, Inspection& inspector, const core::dimension2du& size)
{
    FineRenderer& renderer = loop.node->fineRenderer;
    FinePicture& picture = loop.finePicture;
    u32* pixels = picture.fit(loop.driver, size) ? picture.lock() : nullptr;
    if (!pixels)
        return;
    const RaySteps steps{renderer.stepsOfRay(), renderer.raysWide(), renderer.raysHigh(),
                         renderer.pixelsPerRay()};
    if (!inspector.paintRayCostInto(steps, pixels, picture.pitchInPixels(), size))
        renderer.shade(pixels, picture.pitchInPixels(), *loop.pool);
    inspector.mark(Stage::Shade);
    picture.unlock();
}

// Voxel mode's picture by the fine renderer, before the GUI and the HUD.
// Either the whole of this frame's picture, or (overlapped, when the last
// frame left a picture of the same size) the start of this frame's trace
// on the other threads and the drawing of the last frame's picture. True
// when overlapped: finishFinePicture must follow the end of the scene.
template <class Inspection>
bool beginFinePicture(DemoLoop& loop, Inspection& inspector)
{
    const core::dimension2du screen = loop.driver->getScreenSize();
    const core::dimension2du size = finePictureSizeOf(loop, screen);
    // A picture of other rays than this frame's would show other counts.
    const bool overlapped = loop.overlapFineTrace && size.Width != 0 &&
                            loop.heldFineSize == size && loop.heldPixelsPerRay == loop.pixelsPerRay;
    loop.heldFineSize = core::dimension2du(0, 0);
    if (size.Width == 0)
        return false;
    prepareFineTrace(loop, size);
    if (!overlapped)
    {
        loop.fineTraceJob();
        inspector.mark(Stage::Trace);
        shadeFinePicture(loop, inspector, size);
        loop.shownFineRays = loop.node->fineRenderer.rayCount;
        loop.shownFineSteps = loop.node->fineRenderer.stepCount;
        // The next frame shows it again while it traces its own.
        if (loop.overlapFineTrace)
        {
            loop.heldFineSize = size;
            loop.heldPixelsPerRay = loop.pixelsPerRay;
            loop.heldFineRays = loop.shownFineRays;
            loop.heldFineSteps = loop.shownFineSteps;
        }
    }
    else
    {
        if (!loop.fineTraceThread)
            loop.fineTraceThread.reset(new BackgroundWorker);
        loop.fineTraceThread->start(loop.fineTraceJob);
        loop.shownFineRays = loop.heldFineRays;
        loop.shownFineSteps = loop.heldFineSteps;
    }
    loop.finePicture.draw(loop.driver, screen);
    inspector.mark(Stage::Upload);
    return overlapped;
}

// After the end of an overlapped frame's scene: waits for its trace and
// shades it, to be shown by the next frame.
template <class Inspection>
void finishFinePicture(DemoLoop& loop, Inspection& inspector)
{
    loop.fineTraceThread->wait();
    inspector.mark(Stage::Trace);
    const FineRenderer& renderer = loop.node->fineRenderer;
    const core::dimension2du size(renderer.pixelsWide(), renderer.pixelsHigh());
    shadeFinePicture(loop, inspector, size);
    inspector.mark(Stage::Upload);
    loop.heldFineSize = size;
    loop.heldPixelsPerRay = loop.pixelsPerRay;
    loop.heldFineRays = renderer.rayCount;
    loop.heldFineSteps = renderer.stepCount;
}

// The frame, with the inspector's calls between its stages.
template <class Inspection>
bool frame(DemoLoop& loop, Inspection& inspector)
{
    VoxSceneNode* node = loop.node;
    video::IVideoDriver* driver = loop.driver;
    VoxelRaycaster& raycaster = node->raycaster;
    VoxelMapObject& terrain = node->mapObject;
    inspector.beginFrame(*node);

    // Update
    ITimer* timer = loop.device->getTimer();
    const u32 now = timer->getTime();
    const FrameStep step = tickFrameClock(loop.clock, now, timer->getTime());
    core::vector3df& scroll = node->scrollPosition;
    const bool* const keyDown = loop.state.keyDown;
    CameraOrbit& orbit = loop.receiver.mouse.orbit;
    if (loop.viewer)
    {
        // Nothing scrolls: the viewer's arrows turn the model when they are
        // released (the receiver), and the camera circles the model.
        stepViewedFile(loop);
        placeViewerCamera(loop);
    }
    else
    {
        if (keyDown[KEY_LEFT])
            scroll.X -= f32(step.steps);
        if (keyDown[KEY_RIGHT])
            scroll.X += f32(step.steps);
        if (keyDown[KEY_DOWN])
            scroll.Z -= f32(step.steps);
        if (keyDown[KEY_UP])
            scroll.Z += f32(step.steps);
        // The orbit stands aside while updateCamera follows the scroll
        // position by its own rules, and is laid over its placement
        // afterwards.
        orbit.takeBack(loop.camera);
        node->updateCamera(loop.camera);
        orbit.layOver(loop.camera, scroll, node->cameraLift());
    }
    followWindowShape(loop.camera, driver->getScreenSize());
    // A turned or zoomed camera sees chunks from other sides than the
    // fixed one: they build the faces seen from where it stands. The
    // viewer's camera never stands at the fixed place.
    terrain.viewerMoved = loop.viewer || !orbit.atRest();
    terrain.viewer = loop.camera->getPosition();
    if (keyDown[KEY_KEY_Q])
        return false;
    inspector.mark(Stage::Input);

    // Map changes and reloads make the emitters anew at the scene's rate.
    applyEmissionStep(node->particleSystem, loop.state.emissionStep);
    if (loop.state.emissionStepPressed)
    {
        loop.state.emissionStepPressed = false;
        loop.state.emissionLabelUntilMs = now + kRateLabelMs;
    }
    if (!loop.receiver.particlesPaused)
        for (ParticleEmitter* emitter : node->particleSystem.emitters)
            emitter->update(step.elapsedMs);
    inspector.mark(Stage::Particles);

    // The grid holds the terrain window in both modes: particles carve
    // the terrain, and the grid must show it from the next trace on. The
    // grid is emptied and stamped in one pass.
    clearAndStampVolume(raycaster.grid, -s32(scroll.X), 0, -s32(scroll.Z),
                        terrain.sizeX, terrain.sizeY, terrain.sizeZ, terrain.cells,
                        terrain.sizeX, terrain.sizeY, terrain.sizeZ);
    if (loop.viewer && !loop.state.polygonMode)
        node->stampViewedModel();
    inspector.mark(Stage::Stamp);

    // Draw, in the lighting L chose last.
    node->setLightMode(loop.state.light);
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    loop.smgr->drawAll();
    inspector.mark(Stage::Scene);
    inspector.drawOverScene(driver, *node, node->isVisible());
    // After drawAll, so a mode change shows from the next frame on.
    const bool polygonMode = loop.state.polygonMode;
    node->setVisible(polygonMode);
    const bool finePicture = !polygonMode && loop.state.fineRenderer;
    video::ITexture* target = loop.target;
    bool fineTraceUnderWay = false;
    // A picture held over a frame of another mode is stale.
    if (!finePicture)
        loop.heldFineSize = core::dimension2du(0, 0);
    if (finePicture)
        fineTraceUnderWay = beginFinePicture(loop, inspector);
    else if (target && !polygonMode)
    {
        if (loop.traceable)
        {
            if (loop.spareTarget)
                std::swap(loop.target, loop.spareTarget);
            target = loop.target;
            if (void* pixels = target->lock(video::ETLM_WRITE_ONLY, 0))
            {
                if (!inspector.traceInto(*node, static_cast<u32*>(pixels)))
                    raycaster.traceToTexture(static_cast<u32*>(pixels));
                inspector.mark(Stage::Trace);
                target->unlock();
            }
        }
        // The picture is stretched over the whole window.
        const core::dimension2du size = target->getOriginalSize();
        const core::dimension2du screen = driver->getScreenSize();
        driver->draw2DImage(target, core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
                            core::recti(0, 0, s32(size.Width), s32(size.Height)),
                            nullptr, nullptr, false);
        inspector.mark(Stage::Upload);
    }
    loop.guienv->drawAll();
    if (loop.font)
    {
        const s32 rays = polygonMode ? 0 : finePicture ? loop.shownFineRays : raycaster.rayCount;
        const s32 traces =
            polygonMode ? 0 : finePicture ? loop.shownFineSteps : raycaster.traceCount;
        formatStatusText(loop.text, sizeof loop.text, driver->getFPS(),
                         s32(driver->getPrimitiveCountDrawn(0) -
                             inspector.viewPrimitivesOfLastFrame()),
                         rays, traces);
        drawHudText(loop.font, loop.text, core::recti(0, 0, 80, 40));
        const char* help = loop.viewer ? loop.viewer->label.c_str() : kHelpText;
        drawHudText(loop.font, help, core::recti(200, 0, 300, 40));
        // The viewer's pause is the model's turn.
        const bool paused = loop.viewer ? !node->turning : loop.receiver.particlesPaused;
        drawCornerLabels(loop.font, driver->getScreenSize(), paused,
                         shownRateLabel(loop.state, now));
    }
    inspector.mark(Stage::Gui);
    inspector.drawOverlays(driver, loop.font, polygonMode);
    inspector.beforeEndScene(driver);
    driver->endScene();
    inspector.mark(Stage::Present);
    if (fineTraceUnderWay)
        finishFinePicture(loop, inspector);
    inspector.afterEndScene(driver, *node, polygonMode);
    return true;
}

} // namespace

const char* shownRateLabel(const LoopState& state, u32 now)
{
    return now < state.emissionLabelUntilMs ? emissionLabel(state.emissionStep) : nullptr;
}

bool runFrame(DemoLoop& loop)
{
    return frame(loop, loop.inspector);
}

bool runFrameWithoutInspection(DemoLoop& loop)
{
    NoInspection none;
    return frame(loop, none);
}

void stopDemo(DemoLoop& loop)
{
    loop.finePicture.release(loop.driver);
    if (loop.device)
        loop.device->drop();
    loop.device = nullptr;
    loop.driver = nullptr;
    loop.smgr = nullptr;
    loop.guienv = nullptr;
    loop.font = nullptr;
    loop.node = nullptr;
    loop.camera = nullptr;
    loop.target = nullptr;
    loop.spareTarget = nullptr;
}
