// Tessara Demo: a voxel terrain with turning models, drawn as polygons or
// by a software ray caster. One pass of the loop below is one frame.

#include <irrlicht.h>

#include "app/EventReceiver.h"
#include "app/FrameClock.h"
#include "app/Hud.h"
#include "app/TargetTexture.h"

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

    scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
    (void)camera;
    device->getCursorControl()->setVisible(false);

    MyEventReceiver receiver;
    for (bool& held : gKeyDown)
        held = false;
    device->setEventReceiver(&receiver);

    video::ITexture* target = driver->getTexture("target256x256.png");
    const bool traceable = canTraceInto(target);
    (void)traceable;

    FrameClock clock;
    ITimer* timer = device->getTimer();
    char text[256];

    while (device->run())
    {
        // Update
        const u32 now = timer->getTime();
        const FrameStep step = tickFrameClock(clock, now, timer->getTime());
        (void)step;
        if (gKeyDown[KEY_KEY_Q])
            break;

        // Draw
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        smgr->drawAll();
        if (target && !gPolygonMode)
        {
            const core::dimension2du size = target->getOriginalSize();
            driver->draw2DImage(target, core::recti(0, 0, 800, 600),
                                core::recti(0, 0, s32(size.Width), s32(size.Height)),
                                nullptr, nullptr, false);
        }
        guienv->drawAll();
        if (font)
        {
            formatStatusText(text, sizeof text, driver->getFPS(),
                             s32(driver->getPrimitiveCountDrawn(0)), 0, 0);
            drawHudText(font, text, core::recti(0, 0, 80, 40));
            drawHudText(font, kHelpText, core::recti(200, 0, 300, 40));
        }
        driver->endScene();
    }

    device->drop();
    return 0;
}
