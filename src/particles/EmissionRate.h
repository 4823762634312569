#pragma once
// The ladder of emission rates the user steps through: none, a quarter, a
// half, the scene's own rate, twice and four times it. Each step up doubles
// the rate and each step down halves it; below a quarter comes none.

#include <irrlicht.h>

class ParticleSystem;

// Particles per second of each scene emitter at its own rate.
const irr::s32 kSceneEmissionRate = 20;

// Steps 0 to kEmissionSteps - 1; the scene's own rate is the default.
const int kEmissionSteps = 6;
const int kSceneEmissionStep = 3;

// The next step down or up; the ends of the ladder stay where they are, and
// a step outside the ladder is first brought to its nearer end.
int emissionStepDown(int step);
int emissionStepUp(int step);

// Particles per second of one scene emitter at step: 0, 5, 10, 20, 40, 80.
irr::s32 emissionRateAt(int step);

// What the window shows when the step changes: "emission x0", "emission
// x1/4", "emission x1/2", "emission x1", "emission x2", "emission x4".
const char* emissionLabel(int step);

// Gives every emitter of system the rate of step. An emitter whose rate
// changes drops the time it banked: at rate 0 the bank only grows, and the
// next rate would otherwise spend it all in one frame.
void applyEmissionStep(ParticleSystem& system, int step);
