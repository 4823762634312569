/*
 * Rebuilds the scene's emitters from scratch and hands both the same two affectors, which must
 * live as long as the emitters are updated.
 */
#include "particles/SceneEmitters.h"

#include "particles/EmissionRate.h"

using namespace irr;

void setupSceneEmitters(ParticleSystem& system, ParticleGravityAffector& gravity,
                        CollissionExplodeParticleAffector& explode, VoxelMapObject* terrain,
                        VoxelObject* models)
{
    explode.terrain = terrain;
    explode.models = models;
    gravity.strength = 2.0f;
    system.clearEmitters();

    // The points are terrain cells: they stay put while the window scrolls.
    const core::vector3df positions[2] = {core::vector3df(32, 32, 80),
                                          core::vector3df(96, 32, 32)};
    for (const core::vector3df& position : positions)
    {
        ParticleEmitter* e = system.createEmitter();
        e->size = 0.5f;
        e->direction = core::vector3df(0, 1, 0).normalize();
        e->position = position;
        e->rate = kSceneEmissionRate;
        // emit takes 0 to 499 off maxLife, so a life is 4501 to 5000 ms.
        e->minLife = 4500;
        e->maxLife = 5000;
        e->minSpeed = 0.03f;
        e->maxSpeed = 0.04f;
        // Each axis turns by rand() % 40 - 20, so -20 to 19 degrees.
        e->spreadAngle = 40;
        // With -1 update never ends the run, however far timeLeft falls.
        e->duration = -1;
        e->timeLeft = -1;
        e->affectors.push_back(&gravity);
        e->affectors.push_back(&explode);
        e->color = video::SColor(0xFFFF0000);
        e->enabled = true;
    }
}
