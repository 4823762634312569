#pragma once
// The texture the ray caster writes into: 256 by 256 pixels of 32 bits.

#include <irrlicht.h>

#include "raycast/VoxelRaycaster.h"

// True when the texture is exactly what the ray caster writes: anything
// else is drawn but never traced into.
inline bool canTraceInto(irr::video::ITexture* texture)
{
    const irr::u32 side = irr::u32(kTextureSide);
    return texture && texture->getColorFormat() == irr::video::ECF_A8R8G8B8 &&
           texture->getSize() == irr::core::dimension2du(side, side) &&
           texture->getPitch() == side * 4;
}
