#pragma once
// What acts on a particle during one step: gravity, and collision with the
// terrain, which bounces the particle and, in its exploding kind, carves the
// hole model's shape out of the terrain.
//
// Affectors hold no per-particle state and are never owned by the emitters
// that use them, so none of them is deleted through a base pointer.

#include <irrlicht.h>

#include "particles/CarveLog.h"
#include "particles/Particle.h"

class VoxelMapObject;
class VoxelObject;

class ParticleAffector
{
public:
    // Changes p for a step of elapsedMs; called after p has aged and before
    // it moves by p.dir * p.speed * elapsedMs.
    virtual void affect(particle& p, irr::f32 elapsedMs) = 0;

protected:
    ~ParticleAffector() = default;
};

class ParticleGravityAffector : public ParticleAffector
{
public:
    ParticleGravityAffector() : strength(1.0f) {}

    // Lowers p.dir.Y by strength * 0.0005 per ms, without normalising.
    virtual void affect(particle& p, irr::f32 elapsedMs) override;

    irr::f32 strength;
};

class CollissionParticleAffector : public ParticleAffector
{
public:
    CollissionParticleAffector() : terrain(0) {}

    // Kills a particle below the terrain; otherwise tests four points along
    // the coming step and bounces the particle off the first solid cell hit,
    // then calls onCollision. terrain must be set before the first call.
    virtual void affect(particle& p, irr::f32 elapsedMs) override;

    // The response to a bounce: halves the speed.
    virtual void onCollision(particle& p);

    VoxelMapObject* terrain;  // not owned
};

class CollissionExplodeParticleAffector : public CollissionParticleAffector
{
public:
    CollissionExplodeParticleAffector() : models(0) {}

    // Shortens the particle's life, nearly stops it and carves the shape of
    // models[0] out of the terrain around the hit, then drops the meshes of
    // the chunks the shape's box touches.
    virtual void onCollision(particle& p) override;

    VoxelObject* models;  // the first model is the hole's shape; not owned
    CarveLog carved;      // the boxes carved, until their reader clears them
};
