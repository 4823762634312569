/*
 * Maps a step to a rate and a label through one table, and sets that rate on a system's emitters.
 * Every lookup goes through onLadder, so a step out of range never indexes past the table.
 */
#include "particles/EmissionRate.h"

#include "particles/ParticleSystem.h"

using namespace irr;

namespace {

struct Rung
{
    s32 rate;
    const char* label;
};

const Rung kLadder[kEmissionSteps] = {
    {0, "emission x0"},
    {kSceneEmissionRate / 4, "emission x1/4"},
    {kSceneEmissionRate / 2, "emission x1/2"},
    {kSceneEmissionRate, "emission x1"},
    {kSceneEmissionRate * 2, "emission x2"},
    {kSceneEmissionRate * 4, "emission x4"},
};

int onLadder(int step)
{
    if (step < 0)
        return 0;
    if (step >= kEmissionSteps)
        return kEmissionSteps - 1;
    return step;
}

} // namespace

int emissionStepDown(int step)
{
    // Clamped before and after the move: step 9 counts as 5 and goes to 4, while 0 goes to -1 and
    // back to 0.
    return onLadder(onLadder(step) - 1);
}

int emissionStepUp(int step)
{
    return onLadder(onLadder(step) + 1);
}

s32 emissionRateAt(int step)
{
    return kLadder[onLadder(step)].rate;
}

const char* emissionLabel(int step)
{
    return kLadder[onLadder(step)].label;
}

void applyEmissionStep(ParticleSystem& system, int step)
{
    const s32 rate = emissionRateAt(step);
    for (ParticleEmitter* emitter : system.emitters)
    {
        // An emitter already at this rate keeps its emitTime, so applying the same step again does
        // not disturb it.
        if (!emitter || emitter->rate == rate)
            continue;
        emitter->rate = rate;
        emitter->emitTime = 0;
    }
}
