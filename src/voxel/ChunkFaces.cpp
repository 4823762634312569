/*
 * Builds masks of FACE_ bits by comparing positions axis by axis: restingFaces() looks at x alone,
 * facesSeenFrom() at all three.
 */
#include "voxel/ChunkFaces.h"
#include "voxel/CubeMesh.h"

using namespace irr;

u32 restingFaces(f32 chunkCentreX, f32 viewCentreX)
{
    u32 mask = FACE_TOP | FACE_FRONT;
    // With the view centre at 100, a chunk centred at 95 gets both sides, one at 108 only
    // FACE_LEFT.
    if (chunkCentreX > viewCentreX - kSideBand)
        mask |= FACE_LEFT;
    if (chunkCentreX < viewCentreX + kSideBand)
        mask |= FACE_RIGHT;
    return mask;
}

u32 facesSeenFrom(const core::aabbox3df& chunk, const core::vector3df& viewer)
{
    u32 mask = 0;
    if (viewer.Y > chunk.MinEdge.Y)
        mask |= FACE_TOP;
    if (viewer.Y < chunk.MaxEdge.Y)
        mask |= FACE_UNDERSIDE;
    if (viewer.Z < chunk.MaxEdge.Z)
        mask |= FACE_FRONT;
    if (viewer.Z > chunk.MinEdge.Z)
        mask |= FACE_BACK;
    if (viewer.X < chunk.MaxEdge.X)
        mask |= FACE_LEFT;
    if (viewer.X > chunk.MinEdge.X)
        mask |= FACE_RIGHT;
    return mask;
}
