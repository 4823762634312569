/*
 * Steps a single emitter by hand and compares the numbers it leaves in its public fields. An
 * update banks the elapsed milliseconds, starts particles in a pool of fixed size, ages them,
 * hands each to the affectors in list order and then moves it, while emit starts one particle at
 * once, even on a disabled emitter. The emit tests rely on the global rand sequence: they seed it,
 * take the draws themselves, seed it again with the same number and compare what emit made of
 * those draws. The last test does the same with an emitter configured by setupSceneEmitters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "particles/ParticleAffectors.h"
#include "particles/ParticleEmitter.h"
#include "particles/ParticleSystem.h"
#include "particles/SceneEmitters.h"

using namespace irr;

namespace {

// Enabled, 20 per second, forever, with ranges that draw nothing.
void makePlain(ParticleEmitter& e)
{
    e.enabled = true;
    // One particle every 1000 / 20 = 50 ms, the interval behind the elapsed times and banks used
    // below.
    e.rate = 20;
    e.duration = -1;
    e.timeLeft = -1;
    e.minLife = e.maxLife = 1000;
    // A quarter cell per millisecond keeps the sums exact in floats, for example 60 ms is 15
    // cells, so positions can be compared without a tolerance.
    e.minSpeed = e.maxSpeed = 0.25f;
    e.direction = core::vector3df(0, 1, 0);
    e.position = core::vector3df(3, 4, 5);
}

// A life of exactly 0 counts as free, which is the state of every slot in a new emitter.
u32 countLive(const ParticleEmitter& e)
{
    u32 n = 0;
    for (const particle& p : e.particles)
        n += p.life > 0;
    return n;
}

// A new emitter has its whole pool free and emission takes the first free slot, so its first
// particle lands here.
particle& firstParticle(ParticleEmitter& e)
{
    return *e.particles.begin();
}

// Records what it sees, so tests can tell when and in which order it ran.
class RecordingAffector : public ParticleAffector
{
public:
    RecordingAffector(int id_, std::vector<int>& order_) : id(id_), order(order_) {}
    // The seen fields are overwritten on each call, so after an update they describe only the last
    // particle passed in. The order list keeps growing instead.
    virtual void affect(particle& p, f32 elapsedMs) override
    {
        order.push_back(id);
        seenLife = p.life;
        seenPos = p.pos;
        seenElapsed = elapsedMs;
        p.dir = core::vector3df(1, 0, 0);  // the move must use what affectors leave
    }
    int id;
    // Shared between recorders, so that their calls interleave in one list. The vector must
    // outlive them.
    std::vector<int>& order;
    f32 seenLife = 0, seenElapsed = 0;
    core::vector3df seenPos;
};

} // namespace

TEST(ParticleEmitter, ConstructedDisabledWithTwoHundredFreeParticles)
{
    ParticleEmitter e;
    EXPECT_FALSE(e.enabled);
    EXPECT_EQ(e.rate, 5);
    EXPECT_EQ(e.size, 1.0f);
    EXPECT_EQ(e.color.color, 0u);
    ASSERT_EQ(e.particles.size(), 200u);
    for (const particle& p : e.particles)
    {
        EXPECT_EQ(p.life, 0.0f);
        EXPECT_EQ(p.speed, 0.0f);
        EXPECT_EQ(p.pos, core::vector3df(0, 0, 0));
        EXPECT_EQ(p.color.color, 0u);
    }
    EXPECT_TRUE(e.affectors.empty());
}

// Elapsed time goes into the bank first, then 50 ms are taken off per emission for as long as the
// bank is above 50. From 120 the bank falls to 70 and then 20, which gives two particles.
TEST(ParticleEmitter, EmissionBanksTimeAndNeedsMoreThanOneInterval)
{
    const struct { f32 bank, elapsed; u32 emitted; f32 bankAfter; } cases[] = {
        {0, 120, 2, 20},   // two intervals spent, 20 ms kept
        {0, 50, 0, 50},    // exactly one interval is not more than one
        {50, 16, 1, 16},   // the frame after that
        {100, 0, 1, 50},   // a bank of two intervals gives one and keeps one
        {0, 16, 0, 16},
        {0, 999, 19, 49},  // a long frame emits many at once
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bank " << c.bank << " elapsed " << c.elapsed);
        ParticleEmitter e;
        makePlain(e);
        e.emitTime = c.bank;
        e.update(c.elapsed);
        EXPECT_EQ(countLive(e), c.emitted);
        EXPECT_FLOAT_EQ(e.emitTime, c.bankAfter);
    }
}

TEST(ParticleEmitter, FullPoolSpendsTheIntervalsAndNeverGrows)
{
    ParticleEmitter e;
    makePlain(e);
    for (particle& p : e.particles)
        p.life = 1e6f;
    // Both intervals in the 120 ms are taken off the bank although no slot is free, so a full pool
    // builds up no backlog that would burst out when particles die.
    e.update(120);
    EXPECT_EQ(e.particles.size(), 200u);
    EXPECT_FLOAT_EQ(e.emitTime, 20);
    for (const particle& p : e.particles)
        EXPECT_EQ(p.life, 1e6f - 120);  // none was restarted
}

TEST(ParticleEmitter, RateZeroEmitsNothing)
{
    ParticleEmitter e;
    makePlain(e);
    e.rate = 0;
    e.update(10000);
    EXPECT_EQ(countLive(e), 0u);
    // The time is still banked, but with no interval to spend it on nothing is taken off.
    EXPECT_EQ(e.emitTime, 10000.0f);
}

TEST(ParticleEmitter, NewParticleIsAgedAndMovedInItsFirstFrame)
{
    ParticleEmitter e;
    makePlain(e);
    e.color = video::SColor(0xFF123456);
    e.size = 0.5f;
    // One interval of 50 ms has passed, yet the new particle is charged the whole frame and not
    // just the last 10 ms: 1000 - 60 = 940.
    e.update(60);
    const particle& p = firstParticle(e);
    EXPECT_EQ(p.life, 940.0f);
    // The starting life stays as drawn while life counts down.
    EXPECT_EQ(p.startLife, 1000.0f);
    EXPECT_EQ(p.pos, core::vector3df(3, 19, 5));  // 60 ms at 0.25 cells/ms along +y
    EXPECT_EQ(p.size, 0.5f);
    EXPECT_EQ(p.color.color, 0xFF123456u);
    EXPECT_EQ(countLive(e), 1u);
}

// Only a life below 0 is reset, and that frame skips the move. A free particle thus swings between
// 0 and -16 and drifts 0.25 * 16 = 4 cells every other frame. The drift does not reach a later
// particle, because emit sets the position anew.
TEST(ParticleEmitter, FreeParticlesAreSteppedEverySecondFrame)
{
    ParticleEmitter e;  // disabled: only stepping
    particle& p = firstParticle(e);
    p.life = 16;
    p.speed = 0.25f;
    p.dir = core::vector3df(1, 0, 0);
    const struct { f32 life, x; } frames[] = {
        {0, 4},     // reaches exactly 0, still moved
        {-16, 8},   // exactly 0 is stepped once more
        {0, 8},     // below 0: reset, not moved
        {-16, 12},
        {0, 12},
    };
    for (const auto& f : frames)
    {
        e.update(16);
        EXPECT_EQ(p.life, f.life);
        EXPECT_EQ(p.pos.X, f.x);
    }
}

TEST(ParticleEmitter, AffectorsActInListOrderOnEveryParticle)
{
    ParticleEmitter e;
    std::vector<int> order;
    RecordingAffector first(1, order), second(2, order);
    e.affectors.push_back(&first);
    e.affectors.push_back(&second);
    e.update(20);
    // Free particles pass through the affectors too.
    ASSERT_EQ(order.size(), 2u * 200u);
    // Strict alternation shows that a particle passes through the whole list before the next one
    // is taken. Running one affector over the full pool first would give 200 ones, then 200 twos.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i % 2 == 0 ? 1 : 2);
}

TEST(ParticleEmitter, AffectorsSeeTheAgedParticleBeforeItMoves)
{
    ParticleEmitter e;
    std::vector<int> order;
    RecordingAffector watcher(1, order);
    e.affectors.push_back(&watcher);
    e.particles.clear();  // one particle, so the watcher's record is its own
    particle q;
    q.life = 100;
    q.speed = 0.5f;
    q.pos = core::vector3df(10, 10, 10);
    q.dir = core::vector3df(0, -1, 0);
    e.particles.push_back(q);

    e.update(20);
    // Aging comes first, 100 - 20 = 80, while the position is still the old one. The move that
    // follows is 0.5 * 20 = 10 cells.
    EXPECT_EQ(watcher.seenLife, 80.0f);
    EXPECT_EQ(watcher.seenElapsed, 20.0f);
    EXPECT_EQ(watcher.seenPos, core::vector3df(10, 10, 10));
    // Moved along the direction the watcher left, not the one it found.
    EXPECT_EQ(firstParticle(e).pos, core::vector3df(20, 10, 10));
}

TEST(ParticleEmitter, DurationSwitchesOffAndRearms)
{
    ParticleEmitter e;
    makePlain(e);
    e.duration = 100;
    e.timeLeft = 100;
    e.update(60);
    EXPECT_TRUE(e.enabled);
    EXPECT_EQ(e.timeLeft, 40.0f);
    // The time left falls to 40 - 60 = -20, which switches the emitter off. This frame still
    // emits, since the bank of 10 + 60 = 70 holds an interval; the remaining 20 ms are dropped and
    // timeLeft returns to the duration.
    e.update(60);
    EXPECT_FALSE(e.enabled);
    EXPECT_EQ(e.timeLeft, 100.0f);
    EXPECT_EQ(e.emitTime, 0.0f);
    EXPECT_EQ(countLive(e), 2u);

    // Switched off, its particles still move and nothing new starts.
    const f32 y = firstParticle(e).pos.Y;
    e.update(60);
    EXPECT_EQ(firstParticle(e).pos.Y, y + 15);
    EXPECT_EQ(countLive(e), 2u);
    EXPECT_EQ(e.emitTime, 0.0f);

    // Enabled again, it runs another full duration.
    e.enabled = true;
    e.update(60);
    EXPECT_TRUE(e.enabled);
    EXPECT_EQ(e.timeLeft, 40.0f);
    e.update(60);
    EXPECT_FALSE(e.enabled);
}

// The switch-off needs a time left below 0 after the subtraction and a duration that is not
// negative.
TEST(ParticleEmitter, RunLengthCases)
{
    const struct { f32 duration, timeLeft, elapsed; bool enabledAfter; f32 timeLeftAfter; } cases[] = {
        {100, 0, 16, false, 100},    // never armed: the first frame switches it off
        {100, 16, 16, true, 0},      // 0 is not below 0
        {-1, -1, 60, true, -61},     // forever: counts down but never stops
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " timeLeft " << c.timeLeft);
        ParticleEmitter e;
        makePlain(e);
        e.duration = c.duration;
        e.timeLeft = c.timeLeft;
        e.update(c.elapsed);
        EXPECT_EQ(e.enabled, c.enabledAfter);
        EXPECT_EQ(e.timeLeft, c.timeLeftAfter);
    }
}

TEST(ParticleEmitterEmit, DrawsLifeThenTurnThenSpeed)
{
    ParticleEmitter e;
    e.minLife = 4500;
    e.maxLife = 5000;
    e.spreadAngle = 40;
    e.minSpeed = 0.25f;
    e.maxSpeed = 0.5f;
    e.direction = core::vector3df(0, 1, 0);
    e.position = core::vector3df(7, 8, 9);

    srand(1234);
    // Each of these declarators is evaluated in full before the next, so the draws are named in
    // the order they are taken.
    const int life = rand(), rx = rand(), ry = rand(), rz = rand(), speed = rand();
    const int next = rand();
    srand(1234);
    e.emit();

    const particle& p = firstParticle(e);
    // The range of 500 ms is drawn by remainder and taken off the maximum, so lives run from 4501
    // to 5000 and the minimum itself is not reached.
    EXPECT_EQ(p.life, 5000.0f - (f32)(life % 500));
    EXPECT_EQ(p.startLife, p.life);
    EXPECT_EQ(p.pos, e.position);
    // Speed is drawn in steps of 0.01: the range of 0.25 has 25 steps, giving 0.26 to 0.5.
    EXPECT_EQ(p.speed, 0.5f - (f32)(speed % 25) / 100);

    core::matrix4 turn;
    // A spread of 40 gives whole degrees from -20 to 19 about each axis.
    turn.setRotationDegrees(core::vector3df((f32)(rx % 40 - 20), (f32)(ry % 40 - 20),
                                            (f32)(rz % 40 - 20)));
    core::vector3df dir(0, 1, 0);
    turn.transformVect(dir);
    EXPECT_EQ(p.dir.X, dir.X);
    EXPECT_EQ(p.dir.Y, dir.Y);
    EXPECT_EQ(p.dir.Z, dir.Z);
    EXPECT_NEAR(p.dir.getLength(), 1.0f, 1e-6f);
    EXPECT_EQ(rand(), next);  // exactly five draws
}

// A range that truncates to zero steps must skip its draw, as a remainder by zero is undefined.
// The value is then the maximum, so a life range of 1000 to 1000.5 gives 1000.5.
TEST(ParticleEmitterEmit, EmptyRangesDrawNothing)
{
    const struct { f32 minLife, maxLife, spread, minSpeed, maxSpeed; } cases[] = {
        {1000, 1000, 0, 0.25f, 0.25f},
        {1000, 1000, -5, 0.25f, 0.25f},
        {1000, 1000, 0.5f, 0.25f, 0.25f},   // below one whole degree
        {1000, 1000.5f, 0, 0.25f, 0.25f},   // narrower than one whole ms
        {1000, 1000, 0, 0.25f, 0.255f},     // narrower than 0.01
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minLife << ".." << c.maxLife << " spread "
                                        << c.spread << " speed " << c.maxSpeed);
        ParticleEmitter e;
        e.minLife = c.minLife;
        e.maxLife = c.maxLife;
        e.spreadAngle = c.spread;
        e.minSpeed = c.minSpeed;
        e.maxSpeed = c.maxSpeed;
        e.direction = core::vector3df(0.6f, 0.8f, 0);
        srand(99);
        const int first = rand();
        srand(99);
        e.emit();
        const particle& p = firstParticle(e);
        EXPECT_EQ(p.life, c.maxLife);
        EXPECT_EQ(p.speed, c.maxSpeed);
        EXPECT_EQ(p.dir, e.direction);
        EXPECT_EQ(p.dir.X, 0.6f);
        // Getting the first number of the sequence proves that emit took none.
        EXPECT_EQ(rand(), first);
    }
}

TEST(ParticleEmitterEmit, ZeroSpreadKeepsTheDirectionButStillDrawsTheOthers)
{
    ParticleEmitter e;
    e.minLife = 100;
    e.maxLife = 200;
    e.minSpeed = 0.25f;
    e.maxSpeed = 0.5f;
    e.direction = core::vector3df(0.6f, 0.8f, 0);
    srand(5);
    // With the three turn draws skipped, speed uses the second number and not the fifth.
    const int life = rand(), speed = rand();
    srand(5);
    e.emit();
    const particle& p = firstParticle(e);
    EXPECT_EQ(p.life, 200.0f - (f32)(life % 100));
    EXPECT_EQ(p.speed, 0.5f - (f32)(speed % 25) / 100);
    EXPECT_EQ(p.dir.X, 0.6f);
    EXPECT_EQ(p.dir.Y, 0.8f);
    EXPECT_EQ(p.dir.Z, 0.0f);
}

// Any life not above 0 marks a slot as free, so the -3 left by stepping is as good as 0.
TEST(ParticleEmitterEmit, FillsTheFirstFreeSlot)
{
    ParticleEmitter e;
    e.minLife = e.maxLife = 500;
    auto it = e.particles.begin();
    (*it).life = 10;      // busy
    ++it;
    (*it).life = -3;      // free
    e.emit();
    it = e.particles.begin();
    EXPECT_EQ((*it).life, 10.0f);
    ++it;
    EXPECT_EQ((*it).life, 500.0f);
    EXPECT_EQ(countLive(e), 2u);
}

TEST(SceneEmitters, ParticlesLiveWholeMillisecondsAndFlyAtTopSpeed)
{
    ParticleSystem system;
    ParticleGravityAffector gravity;
    CollissionExplodeParticleAffector explode;
    setupSceneEmitters(system, gravity, explode, nullptr, nullptr);
    ParticleEmitter& e = **system.emitters.begin();

    // Each emission draws five numbers: the speed range truncates to one
    // step of 0.01, so its draw is always taken and always gives 0.
    srand(77);
    for (int i = 0; i < 5; ++i)
        rand();
    // One draw for life, three for the turn and one for speed come before this number.
    const int sixth = rand();
    srand(77);
    e.emit();
    EXPECT_EQ(rand(), sixth);

    srand(2024);
    // The emission above already holds one slot, so 199 of these fill the pool and the last finds
    // it full. Every particle checked below has therefore been emitted.
    for (int i = 0; i < 200; ++i)
        e.emit();
    f32 lowest = 1e9f, highest = 0;
    for (const particle& p : e.particles)
    {
        EXPECT_EQ(p.life, std::floor(p.life));
        EXPECT_GE(p.life, 4501.0f);
        EXPECT_LE(p.life, 5000.0f);
        EXPECT_EQ(p.startLife, p.life);
        EXPECT_EQ(p.speed, 0.04f);
        // Turned by at most 20 degrees about each axis.
        EXPECT_GT(p.dir.Y, 0.8f);
        EXPECT_NEAR(p.dir.getLength(), 1.0f, 1e-5f);
        lowest = std::min(lowest, p.life);
        highest = std::max(highest, p.life);
    }
    EXPECT_LT(lowest, 4600.0f);   // the draws spread over the range
    EXPECT_GT(highest, 4900.0f);
}
