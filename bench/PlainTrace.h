#pragma once
// The plain trace the ray caster's frame is measured against: the same rays
// (every ray with an entry step), each walked cell by cell from its origin
// with the general grid walk (walkGrid) to its first solid cell, the hit
// shaded from its palette colour, the face the walk entered it through, its
// distance and its height, and written into a cleared texture in the ray
// caster's 2 by 2 pattern. The same work per ray as the frame, done the
// plain way; the picture differs (other steps, other faces).

#include <irrlicht.h>

#include "raycast/VoxelRaycaster.h"

struct PlainTraceCounts
{
    irr::s32 rays = 0;   // rays walked
    irr::s64 steps = 0;  // cells the walks looked at
};

// Traces every ray of raycaster's table with an entry step through its grid
// and writes kTextureSide * kTextureSide ARGB values into pixels.
PlainTraceCounts plainTraceToTexture(const VoxelRaycaster& raycaster, irr::u32* pixels);
