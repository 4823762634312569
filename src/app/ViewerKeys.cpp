/*
 * Turns the viewer's keys into changes of the node, the orbit or the file step, and returns true
 * for a key it has taken. The page keys add to state.fileStep rather than set it: two KEY_NEXT and
 * one KEY_PRIOR make a net step of +1.
 */
#include "app/EventReceiver.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

bool MyEventReceiver::onViewerKey(EKEY_CODE key)
{
    switch (key)
    {
    // The key counts as taken even when there is no node to turn.
    case KEY_LEFT:
        if (node)
            node->modelAngle -= kViewerTurnDegrees;
        return true;
    case KEY_RIGHT:
        if (node)
            node->modelAngle += kViewerTurnDegrees;
        return true;
    case KEY_UP:
        mouse.orbit.turn(0.0f, kViewerTurnDegrees);
        return true;
    case KEY_DOWN:
        mouse.orbit.turn(0.0f, -kViewerTurnDegrees);
        return true;
    case KEY_SPACE:
        if (node)
            node->turning = !node->turning;
        return true;
    case KEY_PRIOR:
        state.fileStep -= 1;
        return true;
    case KEY_NEXT:
        state.fileStep += 1;
        return true;
    // The demo's map, reload and particle keys have nothing to act on.
    case KEY_KEY_M:
    case KEY_BACK:
    case KEY_OEM_4:
    case KEY_OEM_6:
        return true;
    default:
        return false;
    }
}
