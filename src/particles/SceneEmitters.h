#pragma once
// The scene's particles: two emitters throwing red particles upward from
// fixed terrain cells, bent by gravity and exploding on the terrain.

#include "particles/ParticleAffectors.h"
#include "particles/ParticleSystem.h"

class VoxelMapObject;
class VoxelObject;

// Points explode at terrain and at models[0] (the hole's shape), sets
// gravity to 2, and replaces the system's emitters by the two scene
// emitters, each using gravity and then the explosion.
void setupSceneEmitters(ParticleSystem& system, ParticleGravityAffector& gravity,
                        CollissionExplodeParticleAffector& explode, VoxelMapObject* terrain,
                        VoxelObject* models);
