#pragma once
// The texture the ray caster writes into: 256 by 256 pixels of 32 bits.

#include <irrlicht.h>

const irr::u32 kTargetSide = 256;

// True when the texture is exactly what the ray caster writes: anything
// else is drawn but never traced into.
inline bool canTraceInto(irr::video::ITexture* texture)
{
    return texture && texture->getColorFormat() == irr::video::ECF_A8R8G8B8 &&
           texture->getSize() == irr::core::dimension2du(kTargetSide, kTargetSide) &&
           texture->getPitch() == kTargetSide * 4;
}
