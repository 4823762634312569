#pragma once
// The walk that fixes a ray's stretch of steps through the grid's space when
// the ray table is built: positions origin + n * direction, accumulated one
// single-precision add at a time, for n = 1 .. 400.

#include <irrlicht.h>

// Rays scanned side by side: a row's columns are scanned this many at once.
const irr::s32 kScanLanes = 4;

// Walks up to 400 unit steps from origin along each of the kScanLanes
// directions. entryStep[l] is the step count k (k >= 1) that precedes the
// first position whose z truncates to 0; exitStep[l] the count that precedes
// the first position below y 0, past z 127 or beside x 0 .. 127. A lane
// ends at its exit; a count of 0 means not found, and an entry that comes
// after the exit (or with no exit) is 0. The positions are the same
// single-precision sums whichever way the lanes are computed.
void scanRaySteps(const irr::core::vector3df& origin,
                  const irr::core::vector3df* directions,
                  irr::s32* entryStep, irr::s32* exitStep);
