#include "raycast/FineCamera.h"

#include <cmath>

using namespace irr;

FineRayFrame FineRayFrame::of(const FineCamera& camera)
{
    FineRayFrame frame;
    frame.origin = camera.position;

    // The engine's look-at: z toward the target, x = up cross z, y = z cross x.
    core::vector3df forward = camera.target - camera.position;
    forward.normalize();
    core::vector3df up = camera.up;
    up.normalize();
    if (core::equals(std::fabs(forward.dotProduct(up)), 1.0f))
        up.X += 0.5f;
    core::vector3df side = up.crossProduct(forward);
    side.normalize();
    frame.forward = forward;
    frame.side = side;
    frame.upward = forward.crossProduct(side);

    // The engine's projection scales view y by h = 1 / tan(fovY / 2) and
    // view x by h / aspect; a picture edge is where the scaled value is 1.
    const f64 h = 1.0 / std::tan(f64(camera.fovY) * 0.5);
    const f32 w = f32(h / f64(camera.aspect));
    const f32 scaleY = f32(h);
    frame.spanX = std::isfinite(w) && w != 0.0f ? 1.0f / w : 0.0f;
    frame.spanY = std::isfinite(scaleY) && scaleY != 0.0f ? 1.0f / scaleY : 0.0f;
    return frame;
}
