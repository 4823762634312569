// Tessara Demo: a voxel terrain with turning models, drawn as polygons or
// by a software ray caster. One pass of the loop below is one frame.

#include <cstring>

#include <irrlicht.h>

#include "app/EventReceiver.h"
#include "app/FrameClock.h"
#include "app/Hud.h"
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
        IrrlichtDevice* device = createDevice(video::E_DRIVER_TYPE(*driver),
                                              core::dimension2du(800, 600), 16,
                                              false, false, false, nullptr);
        if (device)
            return device;
    }
    return nullptr;
}

} // namespace

int main()
{
    IrrlichtDevice* device = createFirstDevice();
    if (!device)
        return 1;

    // Initialization
    device->setWindowCaption(L"Tessara Demo");
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    gui::IGUIEnvironment* guienv = device->getGUIEnvironment();
    gui::IGUIFont* font = guienv->getFont("data/fontcourier.bmp");

    // The root node keeps the scene node alive until the device is dropped;
    // the pointer stays valid for the whole run.
    VoxSceneNode* node = new VoxSceneNode(smgr->getRootSceneNode(), smgr);
    node->drop();

    scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
    device->getCursorControl()->setVisible(false);

    MyEventReceiver receiver;
    receiver.node = node;
    for (bool& held : gKeyDown)
        held = false;
    device->setEventReceiver(&receiver);

    node->updateCamera(camera);

    video::ITexture* target = driver->getTexture("target256x256.png");
    // Any other texture is still drawn, but never traced into.
    const bool traceable = canTraceInto(target);

    VoxelRaycaster& raycaster = node->raycaster;
    VoxelMapObject& terrain = node->mapObject;
    mergePalettes(raycaster.grid, &terrain);

    FrameClock clock;
    ITimer* timer = device->getTimer();
    char text[256];

    while (device->run())
    {
        // Update
        const u32 now = timer->getTime();
        const FrameStep step = tickFrameClock(clock, now, timer->getTime());
        core::vector3df& scroll = node->scrollPosition;
        if (gKeyDown[KEY_LEFT])
            scroll.X -= f32(step.steps);
        if (gKeyDown[KEY_RIGHT])
            scroll.X += f32(step.steps);
        if (gKeyDown[KEY_DOWN])
            scroll.Z -= f32(step.steps);
        if (gKeyDown[KEY_UP])
            scroll.Z += f32(step.steps);
        node->updateCamera(camera);
        if (gKeyDown[KEY_KEY_Q])
            break;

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
        smgr->drawAll();
        // After drawAll, so a mode change shows from the next frame on.
        node->setVisible(gPolygonMode);
        if (target && !gPolygonMode)
        {
            if (traceable)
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
        guienv->drawAll();
        if (font)
        {
            formatStatusText(text, sizeof text, driver->getFPS(),
                             s32(driver->getPrimitiveCountDrawn(0)),
                             gPolygonMode ? 0 : raycaster.rayCount,
                             gPolygonMode ? 0 : raycaster.traceCount);
            drawHudText(font, text, core::recti(0, 0, 80, 40));
            drawHudText(font, kHelpText, core::recti(200, 0, 300, 40));
        }
        driver->endScene();
    }

    device->drop();
    return 0;
}
