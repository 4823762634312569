#pragma once
// The lit and shadowed looks of the whole-scene renderer, by the shared rule
// of voxel/LightRule.h, so that a lit picture shades as the lit meshes do:
// the stored colour in the light of the face hit, that face's corner
// occlusion interpolated bilinearly to the point the ray met it, and (with
// shadows) only the sky where a ray toward the sun meets the terrain window
// or a model first.

#include <irrlicht.h>

#include "raycast/FineScene.h"

// The face a hit was entered through, in its volume's cells: along axis
// (0 x, 1 y, 2 z), facing sign (+1 or -1); sign 0 when the ray started
// inside the cell.
struct FineLitFace
{
    int axis = 1;
    int sign = 0;
};

// What the lit shading of one frame needs of its scene, worked out once
// per frame.
class FineLighting
{
public:
    // Takes the scene of the frame about to be traced; it must stay as it
    // is until the frame is shaded.
    void prepare(const FineScene& scene);

    // The lit colour (ARGB, opaque) of a hit on cell (x, y, z), of value,
    // of grid, entered through face at pointInCells (in grid's cells), the
    // same point as worldPoint, on a face whose outward normal in the world
    // is worldNormal. With shadows, a sun-lit face whose way toward the sun
    // is blocked keeps only the sky.
    irr::u32 colourOf(const GridView& grid, const FinePalette& palette, irr::s32 x, irr::s32 y,
                      irr::s32 z, irr::u8 value, FineLitFace face,
                      const irr::core::vector3df& pointInCells,
                      const irr::core::vector3df& worldPoint,
                      const irr::core::vector3df& worldNormal) const;

    // Whether a ray from world point toward the sun meets a solid cell of
    // the terrain window or of a shown model.
    bool sunBlocked(const irr::core::vector3df& worldPoint) const;

private:
    const FineScene* scene = nullptr;
    bool shadows = false;
    irr::core::aabbox3df modelsBox;  // around every shown model's box
};
