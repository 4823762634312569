/*
 * Connects the frame loop and the terrain's chunk builds to the profile, the views and the
 * screenshot. A frame runs from beginFrame through the drawing calls to beforeEndScene and
 * afterEndScene, and the terrain reports its builds in between through meshWatch. The views' own
 * drawing is kept out of the stage times with skip.
 */
#include "inspect/Inspector.h"

#include "inspect/RayCostView.h"
#include "inspect/Screenshot.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

double Inspector::nowMs()
{
    // Set on the first call, so times count from then.
    static const FrameProfile::Clock::time_point start = FrameProfile::Clock::now();
    return FrameProfile::milliseconds(FrameProfile::Clock::now() - start);
}

void Inspector::toggleProfiler()
{
    profilerOn = !profilerOn;
    // The averages and the graph begin anew each time the overlay opens.
    if (profilerOn)
        overlay.clear();
}

void Inspector::beginFrame(VoxSceneNode& scene)
{
    viewPrimitivesShown = viewPrimitives;
    viewPrimitives = 0;
    // Must come before the next two lines: both depend on it, and beginFrame starts no clock while
    // it is false.
    profile.on = profilerOn || benchmarking;
    scene.mapObject.meshWatch = profile.on || chunkViewOn ? this : nullptr;
    profile.beginFrame();
}

void Inspector::drawOverScene(video::IVideoDriver* driver, VoxSceneNode& scene, bool sceneDrawn)
{
    if (!chunkViewOn || !sceneDrawn)
        return;
    viewPrimitives += chunkView.drawBoxes(driver, scene.mapObject, scene.box, nowMs());
    // Drops all time since the last mark, so the scene's stage has to be marked before this call.
    profile.skip();
}

bool Inspector::traceInto(VoxSceneNode& scene, u32* pixels)
{
    if (!rayCostOn)
        return false;
    traceRayCost(scene.raycaster, pixels);
    return true;
}

bool Inspector::paintRayCostInto(const RaySteps& rays, u32* pixels, u32 pitchInPixels,
                                 const core::dimension2du& size)
{
    if (!rayCostOn)
        return false;
    paintRayCost(rays, pixels, pitchInPixels, size.Width, size.Height);
    return true;
}

void Inspector::drawOverlays(video::IVideoDriver* driver, gui::IGUIFont* font, bool polygonMode)
{
    if (!anyViewOn())
        return;
    if (profilerOn)
        viewPrimitives += overlay.draw(driver, font, nowMs());
    if (chunkViewOn && polygonMode)
        chunkView.drawLegend(driver, font);
    if (rayCostOn && !polygonMode)
        drawRayCostLegend(driver, font);
    profile.skip();
}

void Inspector::beforeEndScene(video::IVideoDriver* driver)
{
    screenshotTaken = false;
    if (!screenshotWanted)
        return;
    // Without an image the request stays standing, and afterEndScene serves it from the shown
    // frame.
    if (video::IImage* image = readBackBuffer(driver))
    {
        saveScreenshot(driver, image, screenshotFolder);
        image->drop();
        screenshotTaken = true;
        screenshotWanted = false;
    }
}

void Inspector::afterEndScene(video::IVideoDriver* driver, VoxSceneNode& scene, bool polygonMode)
{
    if (screenshotWanted && !screenshotTaken)
    {
        // Drivers without a readable back buffer here: their own reading of
        // the shown frame.
        video::IImage* image = driver->createScreenShot();
        saveScreenshot(driver, image, screenshotFolder);
        if (image)
            image->drop();
        // Cleared even when no image came, so a failed shot is not tried again next frame.
        screenshotWanted = false;
    }
    if (!profile.on)
        return;
    // Fills profile.last, which the overlay takes next.
    profile.endFrame(scene.mapObject, polygonMode);
    if (profilerOn)
        overlay.addFrame(profile.last, nowMs());
}

void Inspector::chunkMeshingBegins()
{
    profile.chunkMeshingBegins();
}

void Inspector::chunkMeshed(const VoxelMapObjectNode& chunk)
{
    profile.chunkMeshed();
    // The watch may be set for the profile alone; then no flash is recorded.
    if (chunkViewOn)
        chunkView.chunkMeshed(chunk, nowMs());
}
