// The emission ladder [ and ] step through, and the scene's emitters
// emitting at the rung they are given.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "particles/EmissionRate.h"
#include "particles/ParticleAffectors.h"
#include "particles/ParticleSystem.h"
#include "particles/SceneEmitters.h"

using namespace irr;

namespace {

struct Rung
{
    int step;
    s32 rate;
    const char* label;
    int down, up;
};

const Rung kRungs[] = {
    {0, 0, "emission x0", 0, 1},
    {1, 5, "emission x1/4", 0, 2},
    {2, 10, "emission x1/2", 1, 3},
    {3, 20, "emission x1", 2, 4},
    {4, 40, "emission x2", 3, 5},
    {5, 80, "emission x4", 4, 5},
};

// The scene's two emitters with nothing acting on their particles, so that
// every particle emitted stays alive for its 4.5 to 5 seconds.
class SceneEmission : public ::testing::Test
{
protected:
    void SetUp() override { makeEmitters(); }

    void makeEmitters()
    {
        setupSceneEmitters(system, gravity, explode, nullptr, nullptr);
        for (ParticleEmitter* e : system.emitters)
            e->affectors.clear();
        srand(5);
    }

    void run(int frames, f32 elapsedMs)
    {
        for (int frame = 0; frame < frames; ++frame)
            for (ParticleEmitter* e : system.emitters)
                e->update(elapsedMs);
    }

    u32 liveOf(const ParticleEmitter& e) const
    {
        u32 n = 0;
        for (const particle& p : e.particles)
            n += p.life > 0;
        return n;
    }

    ParticleSystem system;
    ParticleGravityAffector gravity;
    CollissionExplodeParticleAffector explode;
};

} // namespace

TEST(EmissionLadder, EachRungHasItsRateLabelAndNeighbours)
{
    ASSERT_EQ(sizeof kRungs / sizeof kRungs[0], size_t(kEmissionSteps));
    for (const Rung& r : kRungs)
    {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(emissionRateAt(r.step), r.rate);
        EXPECT_STREQ(emissionLabel(r.step), r.label);
        EXPECT_EQ(emissionStepDown(r.step), r.down);
        EXPECT_EQ(emissionStepUp(r.step), r.up);
    }
    // The default is the scene's own rate, and every step above none
    // halves and doubles.
    EXPECT_EQ(emissionRateAt(kSceneEmissionStep), kSceneEmissionRate);
    for (int step = 1; step + 1 < kEmissionSteps; ++step)
        EXPECT_EQ(emissionRateAt(step + 1), 2 * emissionRateAt(step)) << "step " << step;
}

TEST(EmissionLadder, StepsOutsideTheLadderAreBroughtToItsEnds)
{
    EXPECT_EQ(emissionRateAt(-3), 0);
    EXPECT_EQ(emissionRateAt(kEmissionSteps + 7), 80);
    EXPECT_STREQ(emissionLabel(-1), "emission x0");
    EXPECT_EQ(emissionStepUp(-5), 1);
    EXPECT_EQ(emissionStepDown(99), kEmissionSteps - 2);
}

TEST_F(SceneEmission, EachEmitterEmitsAtItsRungsRateOverASecond)
{
    // 50 frames of 20 ms. An interval is spent only once more than one has
    // banked, so the last of the second may still be pending.
    const struct
    {
        int step;
        u32 least, most;
    } cases[] = {{0, 0, 0}, {1, 4, 5}, {3, 19, 20}, {5, 79, 80}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(emissionLabel(c.step));
        makeEmitters();
        applyEmissionStep(system, c.step);
        run(50, 20);
        ASSERT_EQ(system.emitters.size(), 2u);
        for (const ParticleEmitter* e : system.emitters)
        {
            EXPECT_GE(liveOf(*e), c.least);
            EXPECT_LE(liveOf(*e), c.most);
        }
    }
}

TEST_F(SceneEmission, TheDefaultRungLeavesTheEmittersUntouched)
{
    run(3, 20);
    ParticleEmitter& first = **system.emitters.begin();
    const f32 banked = first.emitTime;
    ASSERT_GT(banked, 0.0f);
    applyEmissionStep(system, kSceneEmissionStep);
    EXPECT_EQ(first.rate, 20);
    EXPECT_EQ(first.emitTime, banked);
}

TEST_F(SceneEmission, ARateAfterNoneStartsWithoutABurst)
{
    applyEmissionStep(system, 0);
    run(500, 20);  // ten seconds banked at rate 0
    for (const ParticleEmitter* e : system.emitters)
        ASSERT_EQ(liveOf(*e), 0u);

    applyEmissionStep(system, kEmissionSteps - 1);
    run(1, 20);
    for (const ParticleEmitter* e : system.emitters)
        EXPECT_LE(liveOf(*e), 2u) << "the time banked at none was spent at once";
}
