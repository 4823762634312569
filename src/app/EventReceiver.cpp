/*
 * Turns window events into state that the frame loop polls and into direct calls on the scene and
 * the inspector. A key event updates the held-key table first, and only a release goes on to the
 * commands, so holding a key down never repeats one. While node or inspector is null, a command
 * that needs it does nothing but still counts as handled.
 */
#include "app/EventReceiver.h"
#include "app/WorldSave.h"
#include "inspect/Inspector.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

bool MyEventReceiver::OnEvent(const SEvent& event)
{
    if (event.EventType == EET_MOUSE_INPUT_EVENT)
    {
        mouse.onMouse(event.MouseInput, state.cameraShown());
        return false;
    }
    if (event.EventType != EET_KEY_INPUT_EVENT)
        return false;
    // The code becomes an array index in the next step, so one out of range has to leave before
    // that write.
    if (event.KeyInput.Key >= KEY_KEY_CODES_COUNT)
        return false;
    state.keyDown[event.KeyInput.Key] = event.KeyInput.PressedDown;
    if (event.KeyInput.PressedDown)
        return false;
    // Asked before the switch, so in the viewer Space acts on the model and never reaches
    // particlesPaused; a key it declines, such as L, still runs its command below.
    if (viewing && onViewerKey(event.KeyInput.Key))
        return true;

    switch (event.KeyInput.Key)
    {
    case KEY_KEY_R:
        state.polygonMode = !state.polygonMode;
        return true;
    case KEY_KEY_L:
        state.light = nextLightMode(state.light);
        return true;
    case KEY_KEY_V:
        // Polygon mode has one renderer: V waits for voxel mode.
        if (!state.polygonMode)
            state.fineRenderer = !state.fineRenderer;
        return true;
    case KEY_KEY_M:
        if (node)
            node->loadScene();
        return true;
    case KEY_KEY_P:
        if (node)
            node->raycaster.setupRays(!node->raycaster.diagonalView);
        return true;
    case KEY_KEY_W:
        if (node)
            node->mapObject.material.Wireframe = !node->mapObject.material.Wireframe;
        return true;
    case KEY_KEY_C:
        mouse.orbit.reset();
        return true;
    case KEY_SPACE:
        particlesPaused = !particlesPaused;
        return true;
    case KEY_OEM_4:  // [
        // The emitters are not touched here: the next frame applies the step, clears the flag and
        // times the label from its own clock reading.
        state.emissionStep = emissionStepDown(state.emissionStep);
        state.emissionStepPressed = true;
        return true;
    case KEY_OEM_6:  // ]
        state.emissionStep = emissionStepUp(state.emissionStep);
        state.emissionStepPressed = true;
        return true;
    case KEY_BACK:
        if (node)
            node->reloadHeightmap();
        return true;
    case KEY_F1:
        if (inspector)
            inspector->toggleProfiler();
        return true;
    case KEY_F2:
        if (inspector)
            inspector->toggleChunkView();
        return true;
    case KEY_F3:
        if (inspector)
            inspector->toggleRayCost();
        return true;
    case KEY_F5:
        if (node)
            saveDrawnVolume(viewing ? node->models[0] : node->mapObject, saveFolder);
        return true;
    case KEY_F12:
        if (inspector)
            inspector->requestScreenshot();
        return true;
    default:
        return false;
    }
}
