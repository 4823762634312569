#pragma once
// The movement clock: turns the timer's milliseconds into whole scroll
// steps at 64 cells per second, carrying the fraction between frames.

#include <irrlicht.h>

struct FrameClock
{
    irr::u32 previousTime = 0;  // timer value read at the end of the last tick
    irr::f32 carry = 0.0f;      // fraction of a step not yet taken
};

struct FrameStep
{
    irr::f32 elapsedMs;  // milliseconds since the previous tick
    irr::s32 steps;      // whole cells to scroll this frame
};

// One tick. now is the timer read first; nowAgain the read made right after
// it, which becomes the next tick's start.
FrameStep tickFrameClock(FrameClock& clock, irr::u32 now, irr::u32 nowAgain);
