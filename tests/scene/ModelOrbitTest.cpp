// The orbit about a model: the start frames all the model sweeps, the
// wheel goes from a few cells off its box to three times the start, and C
// comes back to the start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "NullDevice.h"
#include "scene/CameraOrbit.h"

using namespace irr;

namespace {

// Euclidean distance from point to the box; 0 inside or on it.
f32 distanceToBox(const core::aabbox3df& box, const core::vector3df& point)
{
    const f32 dx = std::max({box.MinEdge.X - point.X, 0.0f, point.X - box.MaxEdge.X});
    const f32 dy = std::max({box.MinEdge.Y - point.Y, 0.0f, point.Y - box.MaxEdge.Y});
    const f32 dz = std::max({box.MinEdge.Z - point.Z, 0.0f, point.Z - box.MaxEdge.Z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

OrbitTarget targetOf(core::vector3df centre, core::vector3df half, f32 fovY, f32 aspect)
{
    OrbitTarget target;
    target.centre = centre;
    target.halfSize = half;
    target.restDistance = framingDistance(half, fovY, aspect);
    return target;
}

const core::vector3df kHalfSizes[] = {
    {0.7f, 0.5f, 0.7f},      // a single cell
    {181.5f, 128.0f, 181.5f}, // 256 a side
    {100.0f, 2.0f, 100.0f},   // flat
    {3.0f, 128.0f, 3.0f},     // a column
};

} // namespace

// From every direction the orbit can take, at the start distance, all
// eight corners of the box lie inside the camera's view: the vertical and
// the horizontal field, for a wide and a tall window.
TEST(ModelOrbit, TheStartDistanceShowsTheWholeBoxFromEveryDirection)
{
    NullDevice null;
    scene::ICameraSceneNode* camera = null.smgr->addCameraSceneNode();
    const core::vector3df centre(40, 20, 40);
    for (const f32 aspect : {4.0f / 3.0f, 0.6f})
        for (const core::vector3df& half : kHalfSizes)
        {
            SCOPED_TRACE(aspect);
            CameraOrbit orbit;
            orbit.circle(targetOf(centre, half, camera->getFOV(), aspect));
            const f32 tanY = std::tan(camera->getFOV() / 2);
            const f32 tanX = tanY * aspect;
            for (const f32 yaw : {0.0f, 37.0f, 90.0f, 180.0f, -135.0f})
                for (const f32 pitch : {kOrbitLowestPitch, kOrbitModelPitch, kOrbitHighestPitch})
                {
                    orbit.yawDegrees = yaw;
                    orbit.pitchDegrees = pitch;
                    orbit.placeAroundTarget(camera);
                    const core::vector3df eye = camera->getPosition();
                    const core::vector3df forward = (camera->getTarget() - eye).normalize();
                    const core::vector3df right = core::vector3df(0, 1, 0).crossProduct(forward).normalize();
                    const core::vector3df up = forward.crossProduct(right);
                    core::vector3df corners[8];
                    core::aabbox3df(centre - half, centre + half).getEdges(corners);
                    for (const core::vector3df& corner : corners)
                    {
                        const core::vector3df v = corner - eye;
                        const f32 depth = v.dotProduct(forward);
                        ASSERT_GT(depth, 0.0f);
                        EXPECT_LE(std::fabs(v.dotProduct(up)) / depth, tanY) << yaw << " " << pitch;
                        EXPECT_LE(std::fabs(v.dotProduct(right)) / depth, tanX) << yaw << " " << pitch;
                    }
                }
        }
}

// The wheel stops the camera the clearance off the box along its line of
// sight, whatever the direction, and at three times the start distance.
// The clearance is a few cells, and no more than a small model's size.
TEST(ModelOrbit, TheWheelGoesFromAFewCellsOffTheBoxToThreeTimesTheStart)
{
    NullDevice null;
    scene::ICameraSceneNode* camera = null.smgr->addCameraSceneNode();
    const core::vector3df centre(10, 5, -3);
    for (const core::vector3df& half : kHalfSizes)
    {
        const core::aabbox3df box(centre - half, centre + half);
        CameraOrbit orbit;
        const OrbitTarget target = targetOf(centre, half, 1.25f, 4.0f / 3.0f);
        orbit.circle(target);
        for (const f32 yaw : {0.0f, 30.0f, 45.0f, 90.0f, -170.0f})
            for (const f32 pitch : {kOrbitLowestPitch, 40.0f, kOrbitHighestPitch})
            {
                SCOPED_TRACE(std::to_string(yaw) + " " + std::to_string(pitch));
                orbit.turn(yaw - orbit.yawDegrees, pitch - orbit.pitchDegrees);
                orbit.zoom(1000);
                orbit.placeAroundTarget(camera);
                const core::vector3df eye = camera->getPosition();
                const core::vector3df toCentre = (centre - eye).normalize();
                // Back along the line of sight by the clearance: the box's
                // surface.
                const f32 clearance = modelClearance(half);
                const core::vector3df onSurface = eye + toCentre * clearance;
                EXPECT_NEAR(distanceToBox(box, onSurface), 0.0f, 1e-3f * (1 + half.getLength()));
                EXPECT_GT(distanceToBox(box, eye), 0.0f);
                EXPECT_LE(distanceToBox(box, eye), clearance + 1e-3f);
                orbit.zoom(-1000);
                EXPECT_FLOAT_EQ(orbit.distance, 3.0f * target.restDistance);
            }
        orbit.reset();
        EXPECT_TRUE(orbit.atRest());
        EXPECT_EQ(orbit.distance, target.restDistance);
        EXPECT_EQ(orbit.pitchDegrees, kOrbitModelPitch);
        EXPECT_EQ(orbit.yawDegrees, 0.0f);
        orbit.placeAroundTarget(camera);
        EXPECT_EQ(camera->getTarget(), centre);
    }
}
