#pragma once
// The emitters of the scene, owned here. The system has no update of its
// own: the frame loop updates each emitter in list order.

#include <irrlicht.h>

#include "particles/ParticleEmitter.h"

class ParticleSystem
{
public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;  // owns its emitters
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A new default (disabled) emitter at the end of the list, for the
    // caller to configure.
    ParticleEmitter* createEmitter();

    // Deletes every emitter and empties the list.
    void clearEmitters();

    // Draws every live particle inside viewBox (bounds inclusive) as one
    // unlit square of its size and colour facing -z, in the current world
    // transform.
    void render(irr::video::IVideoDriver* driver, irr::core::aabbox3df viewBox);

    irr::core::list<ParticleEmitter*> emitters;  // owned, in creation order
};
