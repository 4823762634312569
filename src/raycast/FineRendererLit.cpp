// The renderer's lit hits: the point and face of each hit handed to the
// lighting in its volume's cells.

#include "raycast/FineRenderer.h"

using namespace irr;

namespace {

// Colours a terrain or model hit by rebuilding its point from the pixel's ray and handing the
// lighting that point and its face, in world space and in the cells of the volume hit.
FineLitFace litFaceOf(u8 face)
{
    switch (face)
    {
    case FINE_FACE_POSITIVE_X: return FineLitFace{0, 1};
    case FINE_FACE_NEGATIVE_X: return FineLitFace{0, -1};
    case FINE_FACE_POSITIVE_Y: return FineLitFace{1, 1};
    case FINE_FACE_NEGATIVE_Y: return FineLitFace{1, -1};
    case FINE_FACE_POSITIVE_Z: return FineLitFace{2, 1};
    case FINE_FACE_NEGATIVE_Z: return FineLitFace{2, -1};
    // Sign 0 makes the normal built from this face the zero vector.
    default: return FineLitFace{1, 0};
    }
}

} // namespace

// column and row must be those of the ray that made the hit.
u32 FineRenderer::litColourOf(const FineHit& hit, u32 column, u32 row) const
{
    const core::vector3df direction = frame.direction(columnX[column], rowY[row]);
    const core::vector3df world = frame.origin + direction * hit.distance;
    const FineLitFace face = litFaceOf(hit.face);
    core::vector3df normal(face.axis == 0 ? f32(face.sign) : 0.0f, face.axis == 1 ? f32(face.sign) : 0.0f,
                           face.axis == 2 ? f32(face.sign) : 0.0f);
    if (hit.surface == FINE_TERRAIN)
    {
        const FineTerrain& terrain = scene->terrain;
        const s32* o = terrain.gridOrigin;
        // With gridOrigin x at 100, world.X 103.5 becomes 3.5 and hit.x 103 becomes cell 3.
        const core::vector3df inCells(world.X - f32(o[0]), world.Y - f32(o[1]), world.Z - f32(o[2]));
        return lighting.colourOf(terrain.grid, terrain.palette, hit.x - o[0], hit.y - o[1],
                                 hit.z - o[2], hit.value, face, inCells, world, normal);
    }
    // Every surface but the terrain lands here, so hit.slot must index models; its hit cells are
    // passed on unshifted.
    const FineVolume& model = scene->models[hit.slot];
    core::vector3df inCells = world;
    model.worldToCells.transformVect(inCells);
    // A turn and a move: the normal turns back by the transposed turn.
    model.worldToCells.inverseRotateVect(normal);
    return lighting.colourOf(model.grid, model.palette, hit.x, hit.y, hit.z, hit.value, face, inCells,
                             world, normal);
}
