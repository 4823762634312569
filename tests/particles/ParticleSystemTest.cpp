/*
 * Checks that the particle system owns its emitters and draws the right particles, and that the
 * scene set-up fills it correctly. Ownership is observed through an emitter that counts its own
 * destruction, placed directly in the public list. Rendering is observed through the primitive
 * count of a null driver, where each particle drawn adds two triangles. The set-up test then
 * compares every emitter's settings and its affector list with the expected values.
 */
#include <gtest/gtest.h>

#include "NullDevice.h"
#include "particles/ParticleAffectors.h"
#include "particles/ParticleSystem.h"
#include "particles/SceneEmitters.h"
#include "voxel/VoxelMapObject.h"

using namespace irr;

namespace {

// Counts its deletions, to show that the system deletes through the
// emitter's virtual destructor.
class CountingEmitter : public ParticleEmitter
{
public:
    explicit CountingEmitter(int& deleted_) : deleted(deleted_) {}
    virtual ~CountingEmitter() { ++deleted; }
    // Written to by the destructor, so the counter has to be declared before the system that
    // deletes the emitter.
    int& deleted;
};

// The driver starts counting at beginScene and files the total at endScene. Argument 0 asks for
// the last finished frame, so the count is read only after the scene has ended.
u32 primitivesDrawn(NullDevice& null, ParticleSystem& system, const core::aabbox3df& box)
{
    null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    system.render(null.driver, box);
    null.driver->endScene();
    return null.driver->getPrimitiveCountDrawn(0);
}

} // namespace

TEST(ParticleSystem, CreatedEmittersAreListedInOrderAndDefault)
{
    ParticleSystem system;
    ParticleEmitter* a = system.createEmitter();
    ParticleEmitter* b = system.createEmitter();
    ASSERT_EQ(system.emitters.size(), 2u);
    auto it = system.emitters.begin();
    EXPECT_EQ(*it, a);
    ++it;
    EXPECT_EQ(*it, b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(b->enabled);
    EXPECT_EQ(b->particles.size(), 200u);
}

// The null entry sits between two real ones, so a loop that stopped at it would delete only one.
// Clearing must also empty the list, or the second call would delete the same emitters again.
TEST(ParticleSystem, ClearDeletesEveryEmitterAndSkipsNullEntries)
{
    int deleted = 0;
    ParticleSystem system;
    system.emitters.push_back(new CountingEmitter(deleted));
    system.emitters.push_back(0);
    system.emitters.push_back(new CountingEmitter(deleted));
    system.clearEmitters();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(system.emitters.empty());
    system.clearEmitters();  // an empty system stays empty
    EXPECT_TRUE(system.emitters.empty());
    EXPECT_EQ(deleted, 2);
}

TEST(ParticleSystem, DestructionDeletesTheEmitters)
{
    int deleted = 0;
    {
        // The inner scope ends the system's life before the counter is read.
        ParticleSystem system;
        system.emitters.push_back(new CountingEmitter(deleted));
    }
    EXPECT_EQ(deleted, 1);
}

TEST(ParticleSystemRender, OneSquarePerLiveParticleInsideTheBox)
{
    NullDevice null;
    ParticleSystem system;
    ParticleEmitter* e = system.createEmitter();
    ParticleEmitter* f = system.createEmitter();
    // A particle is tested by its position alone, so one on a face of the box is drawn although
    // half of its square lies outside.
    const core::aabbox3df box(10, 0, 20, 138, 64, 148);

    const struct { f32 life; core::vector3df pos; bool drawn; } cases[] = {
        {100, {50, 30, 60}, true},
        {100, {10, 0, 20}, true},          // bounds are inclusive
        {100, {138, 64, 148}, true},
        {100, {9.99f, 30, 60}, false},
        {100, {50, 64.01f, 60}, false},
        {100, {50, 30, 148.5f}, false},
        {0, {50, 30, 60}, false},          // free
        {-4, {50, 30, 60}, false},
    };
    // Three of the cases are drawn, at two triangles each, and the second emitter adds one more
    // square, so the total is 8. The other slots of both pools have a life of 0 and add nothing.
    u32 expected = 0;
    auto it = e->particles.begin();
    for (const auto& c : cases)
    {
        (*it).life = c.life;
        (*it).pos = c.pos;
        (*it).size = 0.5f;
        ++it;
        expected += c.drawn ? 2 : 0;
    }
    (*f->particles.begin()).life = 1;  // the second emitter is drawn too
    (*f->particles.begin()).pos = core::vector3df(11, 1, 21);
    expected += 2;

    EXPECT_EQ(primitivesDrawn(null, system, box), expected);
}

TEST(ParticleSystemRender, NothingLiveDrawsNothing)
{
    NullDevice null;
    ParticleSystem system;
    system.createEmitter();
    // Free particles of a new emitter sit at the origin, well inside this box, so only their life
    // keeps them from being drawn.
    EXPECT_EQ(primitivesDrawn(null, system, core::aabbox3df(-1000, -1000, -1000, 1000, 1000, 1000)),
              0u);
}

// The set-up clears the system before adding its own two emitters, which is why the counting one
// is deleted. The affectors are stored by address in both emitters, so one gravity and one explode
// object serve them all and must stay alive while the system is updated.
TEST(SceneEmitters, SetUpReplacesTheEmittersAndWiresTheAffectors)
{
    int deleted = 0;
    ParticleSystem system;
    system.emitters.push_back(new CountingEmitter(deleted));
    ParticleGravityAffector gravity;
    CollissionExplodeParticleAffector explode;
    VoxelMapObject terrain;
    VoxelObject models[2];
    setupSceneEmitters(system, gravity, explode, &terrain, models);

    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(explode.terrain, &terrain);
    // The array is passed on as a pointer to its first element and is not copied.
    EXPECT_EQ(explode.models, &models[0]);
    EXPECT_EQ(gravity.strength, 2.0f);
    ASSERT_EQ(system.emitters.size(), 2u);

    const core::vector3df positions[2] = {{32, 32, 80}, {96, 32, 32}};
    int i = 0;
    for (ParticleEmitter* e : system.emitters)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(e->position, positions[i]);
        EXPECT_EQ(e->direction, core::vector3df(0, 1, 0));
        EXPECT_TRUE(e->enabled);
        EXPECT_EQ(e->rate, 20);
        EXPECT_EQ(e->size, 0.5f);
        EXPECT_EQ(e->minLife, 4500.0f);
        EXPECT_EQ(e->maxLife, 5000.0f);
        EXPECT_EQ(e->minSpeed, 0.03f);
        EXPECT_EQ(e->maxSpeed, 0.04f);
        EXPECT_EQ(e->spreadAngle, 40.0f);
        // A negative duration means the emitter runs without end, so the equally negative time
        // left does not switch it off.
        EXPECT_EQ(e->duration, -1.0f);
        EXPECT_EQ(e->timeLeft, -1.0f);
        EXPECT_EQ(e->color.color, 0xFFFF0000u);
        ASSERT_EQ(e->affectors.size(), 2u);
        // Gravity comes first in the list, so the explode affector sees each particle after
        // gravity has acted on it in the same frame.
        EXPECT_EQ(*e->affectors.begin(), static_cast<ParticleAffector*>(&gravity));
        EXPECT_EQ(*e->affectors.getLast(), static_cast<ParticleAffector*>(&explode));
        ++i;
    }
}
