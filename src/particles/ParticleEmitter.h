#pragma once
// A fixed pool of particles, started at a rate from one point and stepped
// once per frame through a list of affectors.

#include <irrlicht.h>

#include "particles/Particle.h"

class ParticleAffector;

class ParticleEmitter
{
public:
    // Disabled, with 200 free particles and no affectors.
    ParticleEmitter();
    virtual ~ParticleEmitter();

    // One frame: emits at the rate while enabled, counts down the run time,
    // then ages every particle, lets the affectors act on it and moves it.
    void update(irr::f32 elapsedMs);

    // Starts a particle in the first free slot; does nothing when the pool
    // is full. Draws from rand() for life, turn (x, y, z) and speed, in that
    // order, each only when its range is not empty.
    void emit();

    bool enabled;                      // emission on; particles move regardless
    irr::s32 rate;                     // particles per second
    irr::f32 emitTime;                 // ms banked toward the next emission
    irr::core::vector3df position;     // start point, in terrain cells
    irr::core::vector3df direction;    // base direction of new particles
    irr::f32 duration;                 // ms of a run once enabled; -1 = forever
    irr::f32 timeLeft;                 // ms left of the current run
    irr::f32 minLife, maxLife;         // ms
    irr::f32 spreadAngle;              // degrees of random turn; 0 or less = none
    irr::f32 minSpeed, maxSpeed;       // cells per ms
    irr::video::SColor color;          // of new particles
    irr::f32 size;                     // of new particles, in cells
    irr::core::list<particle> particles;          // the pool; its length never changes
    irr::core::list<ParticleAffector*> affectors; // applied in order; not owned
};
