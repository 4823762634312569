// The camera orbit: a pure addition at rest, a smooth start away from rest,
// its limits, and updateCamera's rules kept underneath it.

#include "SceneHarness.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "scene/CameraOrbit.h"

using namespace irr;

namespace {

bool bitIdentical(const core::vector3df& a, const core::vector3df& b)
{
    const f32 left[3] = {a.X, a.Y, a.Z};
    const f32 right[3] = {b.X, b.Y, b.Z};
    return std::memcmp(left, right, sizeof left) == 0;
}

// The shown window's box for the scroll position, as the drawing uses it.
core::aabbox3df windowBox(const core::vector3df& scroll)
{
    return core::aabbox3df(scroll.X, 0, scroll.Z, scroll.X + 128, 64, scroll.Z + 128);
}

// Euclidean distance from point to the box; 0 inside or on it.
f32 distanceToBox(const core::aabbox3df& box, const core::vector3df& point)
{
    const f32 dx = std::max({box.MinEdge.X - point.X, 0.0f, point.X - box.MaxEdge.X});
    const f32 dy = std::max({box.MinEdge.Y - point.Y, 0.0f, point.Y - box.MaxEdge.Y});
    const f32 dz = std::max({box.MinEdge.Z - point.Z, 0.0f, point.Z - box.MaxEdge.Z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class CameraOrbitTest : public SceneHarness
{
protected:
    void SetUp() override
    {
        makeNode();
        fillFlatTerrain(node->mapObject, 256, 32, 256, 4);
        node->mapObject.buildTree();
        plain = addCamera();
        orbited = addCamera();
    }

    // One frame's camera step as the frame loop takes it.
    void step(scene::ICameraSceneNode* camera)
    {
        orbit.takeBack(camera);
        node->updateCamera(camera);
        orbit.layOver(camera, node->scrollPosition);
    }

    // The terrain leaves that were meshed cut at the window's front edge.
    std::vector<VoxelMapObjectNode*> cutLeaves()
    {
        std::vector<VoxelMapObjectNode*> pending = {node->mapObject.root}, found;
        while (!pending.empty())
        {
            VoxelMapObjectNode* n = pending.back();
            pending.pop_back();
            if (n->children.empty() && n->cutAtFront && n->primitiveCount > 0)
                found.push_back(n);
            for (VoxelMapObjectNode* child : n->children)
                pending.push_back(child);
        }
        return found;
    }

    scene::ICameraSceneNode* plain = nullptr;
    scene::ICameraSceneNode* orbited = nullptr;
    CameraOrbit orbit;
};

} // namespace

TEST_F(CameraOrbitTest, AtRestTheCameraIsBitForBitUpdateCamerasOwn)
{
    // Scrolls in both axes, clamps at both ends, and standing still.
    const core::vector3df scrolls[] = {{0, 0, 0},   {0, 0, 0},  {5, 0, 0},   {5, 0, 9},
                                       {300, 0, 9}, {-4, 0, -7}, {61, 0, 200}, {61, 0, 200}};
    ASSERT_TRUE(orbit.atRest());
    for (const core::vector3df& scroll : scrolls)
    {
        node->scrollPosition = scroll;
        node->updateCamera(plain);
        node->scrollPosition = scroll;
        step(orbited);
        EXPECT_TRUE(bitIdentical(orbited->getPosition(), plain->getPosition()))
            << scroll.X << "," << scroll.Z;
        EXPECT_TRUE(bitIdentical(orbited->getTarget(), plain->getTarget()))
            << scroll.X << "," << scroll.Z;
    }
}

TEST_F(CameraOrbitTest, ResetGivesBackUpdateCamerasPlacementNextFrame)
{
    node->scrollPosition.set(20, 0, 30);
    orbit.turn(70, 20);
    orbit.zoom(-3);
    step(orbited);
    ASSERT_FALSE(bitIdentical(orbited->getPosition(), core::vector3df(84, 90, 20)));

    orbit.reset();
    EXPECT_TRUE(orbit.atRest());
    step(orbited);
    node->updateCamera(plain);
    EXPECT_TRUE(bitIdentical(orbited->getPosition(), plain->getPosition()));
    EXPECT_TRUE(bitIdentical(orbited->getTarget(), plain->getTarget()));
}

TEST_F(CameraOrbitTest, TheRestOrbitSeesAlongTheUsualLineOfSight)
{
    // So the first pixel of a drag turns the view by a pixel's worth, with
    // no jump: the rest orbit stands where updateCamera does and its pivot
    // lies on updateCamera's line of sight.
    node->scrollPosition.set(40, 0, 25);
    node->updateCamera(plain);
    const core::vector3df pivot = orbitPivot(node->scrollPosition);
    const core::vector3df onOrbit =
        orbitPosition(pivot, 0, orbitRestPitch(), orbitRestDistance());
    EXPECT_LT(onOrbit.getDistanceFrom(plain->getPosition()), 1e-3f);

    const core::vector3df sight = (plain->getTarget() - plain->getPosition()).normalize();
    const core::vector3df toPivot = (pivot - plain->getPosition()).normalize();
    EXPECT_GT(sight.dotProduct(toPivot), 1.0f - 1e-6f);
    // Over the window's centre.
    EXPECT_EQ(pivot.X, 40 + 64.0f);
    EXPECT_EQ(pivot.Z, 25 + 64.0f);
}

struct LimitCase
{
    const char* name;
    f32 yawBy, pitchBy;  // one turn from rest
    f32 notches;         // then the wheel: > 0 nearer
    f32 yaw, pitch;      // expected afterwards
    enum Distance { Nearest, Farthest, Rest, RestTimesPoint9 } distance;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrbitLimits : public CameraOrbitTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(OrbitLimits, KeepsPitchInRangeYawWrappedAndTheWindowInView)
{
    const LimitCase& c = GetParam();
    const f32 rest = orbitRestPitch();
    orbit.turn(c.yawBy, c.pitchBy);
    orbit.zoom(c.notches);
    EXPECT_NEAR(orbit.yawDegrees, c.yaw, 1e-3f);
    EXPECT_NEAR(orbit.pitchDegrees, c.pitch < 0 ? rest : c.pitch, 1e-3f);

    const f32 nearest = orbitNearestDistance(orbit.yawDegrees, orbit.pitchDegrees);
    const f32 expected[] = {nearest, orbitFarthestDistance(), orbitRestDistance(),
                            0.9f * orbitRestDistance()};
    EXPECT_NEAR(orbit.distance, expected[c.distance], 1e-2f);

    // Wherever it stands, the camera is outside the window's box and looks
    // at the window's centre; at the nearest distance it stands close to
    // the box, within the clearance.
    node->scrollPosition.set(32, 0, 48);
    step(orbited);
    const core::aabbox3df box = windowBox(node->scrollPosition);
    const core::vector3df position = orbited->getPosition();
    const f32 outside = distanceToBox(box, position);
    EXPECT_GT(outside, 0.0f) << "the camera is inside the window";
    if (c.distance == LimitCase::Nearest)
    {
        EXPECT_LE(outside, kOrbitClearance + 1e-3f);
    }
    EXPECT_EQ(orbited->getTarget(), orbitPivot(node->scrollPosition));
    EXPECT_TRUE(box.isPointInside(orbited->getTarget()));
    const f32 height = position.Y - orbited->getTarget().Y;
    const f32 pitch = std::asin(height / position.getDistanceFrom(orbited->getTarget()));
    EXPECT_NEAR(pitch * core::RADTODEG, orbit.pitchDegrees, 1e-2f);
}

// Pitch -1 in the table stands for the rest pitch.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrbitLimits,
    ::testing::Values(
        LimitCase{"PitchUpStopsAt85", 0, 100, 0, 0, 85, LimitCase::Rest},
        LimitCase{"PitchDownStopsAt10", 0, -100, 0, 0, 10, LimitCase::Rest},
        LimitCase{"YawPastHalfTurnWraps", 190, 0, 0, -170, -1, LimitCase::Rest},
        LimitCase{"YawBackPastHalfTurnWraps", -190, 0, 0, 170, -1, LimitCase::Rest},
        LimitCase{"MinusHalfTurnIsHalfTurn", -180, 0, 0, 180, -1, LimitCase::Rest},
        LimitCase{"ManyTurnsWrap", 750, 0, 0, 30, -1, LimitCase::Rest},
        LimitCase{"OneNotchNearer", 0, 0, 1, 0, -1, LimitCase::RestTimesPoint9},
        LimitCase{"NearestFromFront", 0, 0, 50, 0, -1, LimitCase::Nearest},
        LimitCase{"NearestFromAbove", 0, 100, 50, 0, 85, LimitCase::Nearest},
        LimitCase{"NearestLowFromTheSide", 90, -100, 50, 90, 10, LimitCase::Nearest},
        LimitCase{"NearestLowOverACorner", 45, -19.3987f, 50, 45, 30, LimitCase::Nearest},
        LimitCase{"NearestFromBehind", 180, 0, 50, 180, -1, LimitCase::Nearest},
        LimitCase{"FarthestFromBehind", 180, 0, -50, 180, -1, LimitCase::Farthest},
        LimitCase{"FarthestFromAbove", 0, 100, -50, 0, 85, LimitCase::Farthest}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST_F(CameraOrbitTest, ADirectionThatNeedsMoreRoomHoldsTheCameraOutThere)
{
    // Near the box from above, then turned down over a corner, where the box
    // reaches farther out: the camera stands off, and the wheel starts from
    // where it stands, not from the shorter distance it was given.
    orbit.turn(0, 100);
    orbit.zoom(50);
    const f32 fromAbove = orbit.distance;
    orbit.turn(45, -55);  // pitch 30
    const f32 overCorner = orbitNearestDistance(45, 30);
    ASSERT_GT(overCorner, fromAbove);
    step(orbited);
    EXPECT_NEAR(orbited->getPosition().getDistanceFrom(orbited->getTarget()), overCorner, 1e-2f);

    orbit.zoom(-1);
    EXPECT_NEAR(orbit.distance, overCorner / 0.9f, 1e-2f);
}

TEST_F(CameraOrbitTest, TheOrbitLeavesTheCutChunksToTheScrollPosition)
{
    // The orbited camera stands elsewhere every frame; updateCamera must
    // still drop the front chunks only when the window's depth changes.
    node->scrollPosition.set(16, 0, 40);
    orbit.turn(120, 15);
    step(orbited);
    node->render();
    const std::vector<VoxelMapObjectNode*> leaves = cutLeaves();
    ASSERT_FALSE(leaves.empty());

    for (int frame = 0; frame < 3; ++frame)
        step(orbited);
    node->scrollPosition.X = 17;  // sideways only
    step(orbited);
    orbit.turn(30, -10);
    step(orbited);
    for (VoxelMapObjectNode* leaf : leaves)
        EXPECT_GT(leaf->primitiveCount, 0u);

    node->scrollPosition.Z = 41;
    step(orbited);
    for (VoxelMapObjectNode* leaf : leaves)
        EXPECT_EQ(leaf->primitiveCount, 0u);
}

TEST_F(CameraOrbitTest, TheOrbitFollowsTheClampedWindow)
{
    orbit.turn(-60, 10);
    node->scrollPosition.set(500, 0, -30);  // clamped to (128, 0)
    step(orbited);
    EXPECT_EQ(node->scrollPosition, core::vector3df(128, 0, 0));
    EXPECT_EQ(orbited->getTarget(), orbitPivot(core::vector3df(128, 0, 0)));
    // Turned toward -x: the camera stands on the window's left.
    EXPECT_LT(orbited->getPosition().X, orbited->getTarget().X);
}
