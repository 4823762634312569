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

// The plain march: the same rays walked with the ray caster's own unit
// steps, from each ray's entry step to its exit step, written the plain
// way: one coordinate at a time, every step checked against the grid's
// box, the hit cell's open faces looked up through its neighbours, no start
// from the ray below. The picture is the ray caster's wherever the ray
// below gives no head start; steps counts the unit steps taken.
PlainTraceCounts plainMarchToTexture(const VoxelRaycaster& raycaster, irr::u32* pixels);
