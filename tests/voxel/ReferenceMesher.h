#pragma once
// The face mesher in its plainest form, for the tests to hold the program's
// mesher to: every cell looked up on its own with its bounds checked, a
// table of W by H records of unlimited width, height and value, and the
// three passes over it (runs, stacking, emission) one after the other.

#include <irrlicht.h>

#include "VolumeBuilder.h"
#include "voxel/CubeMesh.h"

struct ReferenceSettings
{
    irr::f32 cubeSize = 1.0f;
    bool centred = false;
    bool keepFrontSlice = false;
    bool heightShading = false;
};

// Appends the faces of the region (which must lie inside the volume) to
// mesh; a value above the volume's palette is drawn opaque white.
void referenceAddVolume(const ReferenceSettings& settings, const TinyVolume& volume,
                        const irr::core::vector3di& readOrigin,
                        const irr::core::vector3df& worldOrigin,
                        const irr::core::vector3di& regionSize, irr::u32 faces,
                        CubeMeshBuffer& mesh);
