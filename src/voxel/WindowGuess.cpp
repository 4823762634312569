#include "voxel/WindowGuess.h"

#include <cmath>

using namespace irr;

namespace {

// A step is at most a chunk long; frames without one come between the
// steps of a scroll when the frame rate is above the scroll rate.
const f32 kLongestStep = 16.0f;
const int kDrawsAtRestInAScroll = 8;

} // namespace

core::aabbox3df WindowGuess::next(const core::aabbox3df& now)
{
    const core::vector3df moved = now.MinEdge - last.MinEdge;
    const bool sameSize = seen && (now.MaxEdge - now.MinEdge) == (last.MaxEdge - last.MinEdge);
    if (!sameSize)
        step.set(0, 0, 0);
    else if (moved == core::vector3df(0, 0, 0))
    {
        if (++drawsAtRest > kDrawsAtRestInAScroll)
            step.set(0, 0, 0);
    }
    else
    {
        const bool oneStep = moved.Y == 0 && std::fabs(moved.X) <= kLongestStep && std::fabs(moved.Z) <= kLongestStep;
        step = oneStep ? moved : core::vector3df(0, 0, 0);
        drawsAtRest = 0;
    }
    last = now;
    seen = true;
    return core::aabbox3df(now.MinEdge + step, now.MaxEdge + step);
}
