/*
 * Turns elapsed time into whole steps and leaves the remainder in the caller's clock.
 */
#include "app/FrameClock.h"

using namespace irr;

FrameStep tickFrameClock(FrameClock& clock, u32 now, u32 nowAgain)
{
    const s32 elapsed = s32(now - clock.previousTime);
    clock.previousTime = nowAgain;

    FrameStep step;
    step.elapsedMs = f32(elapsed);
    const f32 stepsThisFrame = f32(double(step.elapsedMs) * 64.0 / 1000.0);
    clock.carry = stepsThisFrame + clock.carry;
    step.steps = 0;
    // From a carry of 0, 100 ms gives 6.4: six steps, about 0.4 kept.
    while (clock.carry > 1.0f)
    {
        clock.carry = clock.carry - 1.0f;
        ++step.steps;
    }
    return step;
}
