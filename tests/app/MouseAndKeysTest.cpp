// The receiver's camera and particle controls without a scene: the mouse
// turns and zooms the orbit in polygon mode only, C and a double click put
// it back, Space flips the pause; none of it touches the key table.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KeyEvents.h"
#include "app/EventReceiver.h"
#include "NullDevice.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

SEvent mouseEvent(EMOUSE_INPUT_EVENT kind, s32 x, s32 y, bool leftHeld, f32 wheel = 0)
{
    SEvent event;
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = kind;
    event.MouseInput.X = x;
    event.MouseInput.Y = y;
    event.MouseInput.Wheel = wheel;
    event.MouseInput.Shift = false;
    event.MouseInput.Control = false;
    event.MouseInput.ButtonStates = leftHeld ? EMBSM_LEFT : 0;
    return event;
}

SEvent press(s32 x, s32 y) { return mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y, true); }
SEvent moveHeld(s32 x, s32 y) { return mouseEvent(EMIE_MOUSE_MOVED, x, y, true); }
SEvent moveFree(s32 x, s32 y) { return mouseEvent(EMIE_MOUSE_MOVED, x, y, false); }
SEvent letGo(s32 x, s32 y) { return mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y, false); }
SEvent wheel(f32 notches) { return mouseEvent(EMIE_MOUSE_WHEEL, 400, 300, false, notches); }

struct MouseCase
{
    const char* name;
    bool polygonMode;
    bool fineRenderer;
    std::vector<SEvent> events;
    f32 yawBy, pitchBy;  // expected turn from rest, degrees
    f32 distanceShare;   // expected distance / rest distance
};

void PrintTo(const MouseCase& c, std::ostream* os)
{
    *os << c.name;
}

class MouseOrbitTest : public ::testing::TestWithParam<MouseCase>
{
protected:
    LoopState state;
    MyEventReceiver receiver{state};
};

const f32 k = kDragDegreesPerPixel;

} // namespace

TEST_P(MouseOrbitTest, TurnsAndZoomsTheOrbit)
{
    const MouseCase& c = GetParam();
    state.polygonMode = c.polygonMode;
    state.fineRenderer = c.fineRenderer;
    for (const SEvent& event : c.events)
        EXPECT_FALSE(receiver.OnEvent(event));

    const CameraOrbit& orbit = receiver.mouse.orbit;
    EXPECT_NEAR(orbit.yawDegrees, c.yawBy, 1e-4f);
    EXPECT_NEAR(orbit.pitchDegrees, orbitRestPitch() + c.pitchBy, 1e-4f);
    EXPECT_NEAR(orbit.distance, orbitRestDistance() * c.distanceShare, 1e-3f);
    EXPECT_EQ(std::count(std::begin(state.keyDown), std::end(state.keyDown), true), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, MouseOrbitTest,
    ::testing::Values(
        // Right swings the camera round to the left (negative yaw), down lifts it.
        MouseCase{"DragTurns", true, false,
                  {press(100, 100), moveHeld(110, 100), moveHeld(130, 105), letGo(130, 105)},
                  -30 * k, 5 * k, 1},
        MouseCase{"MovesAfterTheReleaseDoNothing", true, false,
                  {press(100, 100), moveHeld(110, 100), letGo(110, 100), moveFree(200, 200),
                   moveHeld(300, 300)},
                  -10 * k, 0, 1},
        MouseCase{"AMoveWithoutTheButtonEndsTheDrag", true, false,
                  {press(100, 100), moveFree(150, 100), moveHeld(250, 100)}, 0, 0, 1},
        MouseCase{"MovingWithoutPressingDoesNothing", true, false, {moveFree(5, 5), moveFree(300, 200)},
                  0, 0, 1},
        MouseCase{"WheelUpComesNearer", true, false, {wheel(1)}, 0, 0, 0.9f},
        MouseCase{"WheelDownGoesFarther", true, false, {wheel(-1), wheel(-1)}, 0, 0, 1 / 0.81f},
        MouseCase{"DoubleClickPutsItBack", true, false,
                  {press(100, 100), moveHeld(150, 140), letGo(150, 140), wheel(-2),
                   mouseEvent(EMIE_LMOUSE_DOUBLE_CLICK, 150, 140, true)},
                  0, 0, 1},
        MouseCase{"VoxelModeIgnoresDragAndWheel", false, false,
                  {press(100, 100), moveHeld(180, 150), letGo(180, 150), wheel(3)}, 0, 0, 1},
        // The fine renderer draws from the polygon mode's camera: the
        // mouse turns it there as in polygon mode.
        MouseCase{"TheFineRendererTurnsAndZooms", false, true,
                  {press(100, 100), moveHeld(110, 100), moveHeld(130, 105), letGo(130, 105),
                   wheel(1)},
                  -30 * k, 5 * k, 0.9f}),
    [](const ::testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

TEST(ReceiverMouse, ADragBegunInVoxelModeStaysIgnoredAfterTheSwitch)
{
    LoopState state;
    MyEventReceiver receiver(state);
    state.polygonMode = false;
    receiver.OnEvent(press(100, 100));
    state.polygonMode = true;
    receiver.OnEvent(moveHeld(160, 130));
    EXPECT_TRUE(receiver.mouse.orbit.atRest());

    // A fresh press in polygon mode does turn it.
    receiver.OnEvent(press(160, 130));
    receiver.OnEvent(moveHeld(170, 130));
    EXPECT_NEAR(receiver.mouse.orbit.yawDegrees, -10 * k, 1e-4f);
}

TEST(ReceiverKeys, CResetsTheOrbitAndSpaceFlipsThePauseOnRelease)
{
    LoopState state;
    MyEventReceiver receiver(state);
    receiver.mouse.orbit.turn(40, 10);
    EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_KEY_C, true)));
    EXPECT_FALSE(receiver.mouse.orbit.atRest());
    EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_KEY_C, false)));
    EXPECT_TRUE(receiver.mouse.orbit.atRest());

    EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_SPACE, true)));
    EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_SPACE, true)));  // key repeat
    EXPECT_FALSE(receiver.particlesPaused);
    EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_SPACE, false)));
    EXPECT_TRUE(receiver.particlesPaused);
    EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_SPACE, false)));
    EXPECT_FALSE(receiver.particlesPaused);

    // Without a scene Backspace still counts as handled, and does nothing.
    EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_BACK, false)));
}

TEST(ReceiverKeys, BracketsStepTheEmissionOnReleaseAndStopAtTheLaddersEnds)
{
    LoopState state;
    MyEventReceiver receiver(state);
    EXPECT_EQ(state.emissionStep, kSceneEmissionStep);
    EXPECT_FALSE(state.emissionStepPressed);

    EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_OEM_6, true)));
    EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_OEM_6, true)));  // key repeat
    EXPECT_EQ(state.emissionStep, kSceneEmissionStep);
    EXPECT_FALSE(state.emissionStepPressed);

    // ] three times: twice up, then held at the top; each press is shown.
    const int upFrom[] = {3, 4, 5}, upTo[] = {4, 5, 5};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(state.emissionStep, upFrom[i]);
        state.emissionStepPressed = false;
        EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_OEM_6, false)));
        EXPECT_EQ(state.emissionStep, upTo[i]);
        EXPECT_TRUE(state.emissionStepPressed);
    }
    for (int press = 0; press < 7; ++press)
        EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_OEM_4, false)));
    EXPECT_EQ(state.emissionStep, 0);
    EXPECT_EQ(emissionRateAt(state.emissionStep), 0);
    EXPECT_FALSE(receiver.particlesPaused) << "the rate keys do not pause";
}

// V switches voxel mode between the fixed-view ray caster and the fine
// renderer, on release, and only in voxel mode: in polygon mode it leaves
// the choice as it is. R leaves the choice alone both ways.
TEST(ReceiverKeys, VSwitchesTheVoxelRendererInVoxelModeOnly)
{
    LoopState state;
    MyEventReceiver receiver(state);
    const auto tap = [&](EKEY_CODE key) {
        EXPECT_FALSE(receiver.OnEvent(keyEvent(key, true)));
        EXPECT_TRUE(receiver.OnEvent(keyEvent(key, false)));
    };
    tap(KEY_KEY_V);
    EXPECT_FALSE(state.fineRenderer) << "V in polygon mode";
    tap(KEY_KEY_R);
    tap(KEY_KEY_V);
    EXPECT_TRUE(state.fineRenderer);
    EXPECT_FALSE(state.polygonMode);
    tap(KEY_KEY_R);
    EXPECT_TRUE(state.polygonMode);
    EXPECT_TRUE(state.fineRenderer) << "R forgot the voxel renderer";
    tap(KEY_KEY_V);
    EXPECT_TRUE(state.fineRenderer) << "V in polygon mode";
    tap(KEY_KEY_R);
    tap(KEY_KEY_V);
    EXPECT_FALSE(state.fineRenderer) << "the second V did not bring the ray caster back";
    EXPECT_EQ(std::count(std::begin(state.keyDown), std::end(state.keyDown), true), 0);
}

TEST(ReceiverKeys, LCyclesFlatLitShadowsOnReleaseWhateverTheRenderMode)
{
    LoopState state;
    MyEventReceiver receiver(state);
    const LightMode cycle[] = {LightMode::Lit, LightMode::Shadows, LightMode::Flat, LightMode::Lit};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        state.polygonMode = i % 2 == 0;
        EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_KEY_L, true)));
        EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_KEY_L, true)));  // key repeat
        EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_KEY_L, false)));
        EXPECT_EQ(state.light, cycle[i]);
    }
    // R leaves the lighting as it is.
    EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_KEY_R, false)));
    EXPECT_EQ(state.light, LightMode::Lit);
}

// The viewer's keys act on release: the arrows turn the model or tip the
// camera by 15 degrees, Space stops and starts the turn, the page keys ask
// for files; the demo's keys without a use there change nothing.
TEST(ReceiverKeys, TheViewersKeysTurnStopAndStep)
{
    LoopState state;
    MyEventReceiver receiver(state);
    receiver.viewing = true;
    NullDevice null;
    PlainVolume cube;
    cube.sizeX = cube.sizeY = cube.sizeZ = 2;
    cube.cells.assign(8, 1);
    cube.palette = {video::SColor(255, 200, 0, 0)};
    VoxSceneNode* node = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr, cube);
    node->drop();
    receiver.node = node;
    const f32 pitch = receiver.mouse.orbit.pitchDegrees;

    struct Step { EKEY_CODE key; f32 angle; f32 pitchBy; bool turning; int fileStep; };
    const Step steps[] = {
        {KEY_RIGHT, 15, 0, true, 0},  {KEY_RIGHT, 30, 0, true, 0}, {KEY_LEFT, 15, 0, true, 0},
        {KEY_UP, 15, 15, true, 0},    {KEY_DOWN, 15, 0, true, 0},  {KEY_SPACE, 15, 0, false, 0},
        {KEY_NEXT, 15, 0, false, 1},  {KEY_NEXT, 15, 0, false, 2}, {KEY_PRIOR, 15, 0, false, 1},
        {KEY_SPACE, 15, 0, true, 1},  {KEY_KEY_M, 15, 0, true, 1}, {KEY_BACK, 15, 0, true, 1},
        {KEY_OEM_6, 15, 0, true, 1},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(int(s.key));
        const f32 before = node->modelAngle;
        EXPECT_FALSE(receiver.OnEvent(keyEvent(s.key, true)));
        EXPECT_EQ(node->modelAngle, before) << "nothing happens on the press";
        EXPECT_TRUE(receiver.OnEvent(keyEvent(s.key, false)));
        EXPECT_EQ(node->modelAngle, s.angle);
        EXPECT_NEAR(receiver.mouse.orbit.pitchDegrees, pitch + s.pitchBy, 1e-4f);
        EXPECT_EQ(node->turning, s.turning);
        EXPECT_EQ(state.fileStep, s.fileStep);
    }
    EXPECT_EQ(node->models[0].sizeX, 2) << "M loads no scene in the viewer";
    EXPECT_EQ(state.emissionStep, kSceneEmissionStep);
    EXPECT_FALSE(receiver.particlesPaused);
    EXPECT_FALSE(state.keyDown[KEY_LEFT]);

    // R and W act as in the demo.
    EXPECT_TRUE(receiver.OnEvent(keyEvent(KEY_KEY_R, false)));
    EXPECT_FALSE(state.polygonMode);
}
