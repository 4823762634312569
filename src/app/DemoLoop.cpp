#include "app/DemoLoop.h"

#include <cstdio>
#include <cstring>

#include "app/Hud.h"
#include "app/ImageFileCheck.h"
#include "app/TargetTexture.h"
#include "raycast/VolumeStamp.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// Direct3D 9 first, OpenGL second; -1 ends the list.
const s32 kDriverPreference[] = {video::EDT_DIRECT3D9, video::EDT_OPENGL, -1};

IrrlichtDevice* createFirstDevice()
{
    for (const s32* driver = kDriverPreference; *driver != -1; ++driver)
    {
        // A driver the engine was built without still opens a display
        // connection and a window before it fails; on an X server that has
        // no other client the server then resets, and the next driver
        // cannot connect.
        if (!IrrlichtDevice::isDriverSupported(video::E_DRIVER_TYPE(*driver)))
            continue;
        IrrlichtDevice* device = createDevice(video::E_DRIVER_TYPE(*driver),
                                              core::dimension2du(800, 600), 16,
                                              false, false, false, nullptr);
        if (device)
            return device;
    }
    return nullptr;
}

} // namespace

bool startDemo(DemoLoop& loop)
{
    loop.device = createFirstDevice();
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
    const char* const fontPath = "data/fontcourier.bmp";
    loop.font = checkFontFile(fontPath) ? loop.guienv->getFont(fontPath) : nullptr;

    // The root node keeps the scene node alive until the device is dropped;
    // the pointer stays valid for the whole run.
    loop.node = new VoxSceneNode(loop.smgr->getRootSceneNode(), loop.smgr);
    loop.node->drop();

    loop.camera = loop.smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                                core::vector3df(0, 0, 100), -1, true);
    loop.device->getCursorControl()->setVisible(false);

    loop.receiver.node = loop.node;
    for (bool& held : gKeyDown)
        held = false;
    loop.device->setEventReceiver(&loop.receiver);

    loop.node->updateCamera(loop.camera);

    const char* const texturePath = "target256x256.png";
    loop.target = checkTextureFile(texturePath) ? loop.driver->getTexture(texturePath) : nullptr;
    // Any other texture is still drawn, but never traced into.
    loop.traceable = canTraceInto(loop.target);

    mergePalettes(loop.node->raycaster.grid, &loop.node->mapObject);

    loop.clock = FrameClock();
    return true;
}

bool runFrame(DemoLoop& loop)
{
    VoxSceneNode* node = loop.node;
    video::IVideoDriver* driver = loop.driver;
    VoxelRaycaster& raycaster = node->raycaster;
    VoxelMapObject& terrain = node->mapObject;

    // Update
    ITimer* timer = loop.device->getTimer();
    const u32 now = timer->getTime();
    const FrameStep step = tickFrameClock(loop.clock, now, timer->getTime());
    core::vector3df& scroll = node->scrollPosition;
    if (gKeyDown[KEY_LEFT])
        scroll.X -= f32(step.steps);
    if (gKeyDown[KEY_RIGHT])
        scroll.X += f32(step.steps);
    if (gKeyDown[KEY_DOWN])
        scroll.Z -= f32(step.steps);
    if (gKeyDown[KEY_UP])
        scroll.Z += f32(step.steps);
    node->updateCamera(loop.camera);
    if (gKeyDown[KEY_KEY_Q])
        return false;

    for (ParticleEmitter* emitter : node->particleSystem.emitters)
        emitter->update(step.elapsedMs);

    // The grid holds the terrain window in both modes: particles carve
    // the terrain, and the grid must show it from the next trace on.
    VoxelObject& grid = *raycaster.grid;
    std::memset(grid.cells, 0, size_t(grid.sizeX) * size_t(grid.sizeY) * size_t(grid.sizeZ));
    stampVolume(&grid, -s32(scroll.X), 0, -s32(scroll.Z),
                terrain.sizeX, terrain.sizeY, terrain.sizeZ, terrain.cells,
                terrain.sizeX, terrain.sizeY, terrain.sizeZ, false);

    // Draw
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    loop.smgr->drawAll();
    // After drawAll, so a mode change shows from the next frame on.
    node->setVisible(gPolygonMode);
    video::ITexture* target = loop.target;
    if (target && !gPolygonMode)
    {
        if (loop.traceable)
        {
            if (void* pixels = target->lock(video::ETLM_WRITE_ONLY, 0))
            {
                raycaster.traceToTexture(static_cast<u32*>(pixels));
                target->unlock();
            }
        }
        const core::dimension2du size = target->getOriginalSize();
        driver->draw2DImage(target, core::recti(0, 0, 800, 600),
                            core::recti(0, 0, s32(size.Width), s32(size.Height)),
                            nullptr, nullptr, false);
    }
    loop.guienv->drawAll();
    if (loop.font)
    {
        formatStatusText(loop.text, sizeof loop.text, driver->getFPS(),
                         s32(driver->getPrimitiveCountDrawn(0)),
                         gPolygonMode ? 0 : raycaster.rayCount,
                         gPolygonMode ? 0 : raycaster.traceCount);
        drawHudText(loop.font, loop.text, core::recti(0, 0, 80, 40));
        drawHudText(loop.font, kHelpText, core::recti(200, 0, 300, 40));
    }
    driver->endScene();
    return true;
}

void stopDemo(DemoLoop& loop)
{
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
}
