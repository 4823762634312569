#include "particles/ParticleAffectors.h"

#include <cstdlib>

#include "voxel/VolumeStamp.h"
#include "voxel/VoxelMapObject.h"

using namespace irr;

void ParticleGravityAffector::affect(particle& p, f32 elapsedMs)
{
    const f32 k = (f32)(strength * 0.0005 * elapsedMs);
    p.dir.Y -= k;
}

namespace {

bool insideVolume(const VoxelObject& v, f32 x, f32 y, f32 z)
{
    return 0 <= x && x < v.sizeX && 0 <= y && y < v.sizeY && 0 <= z && z < v.sizeZ;
}

// A neighbour beyond the volume's faces counts as empty, like a test point
// outside the volume; it is never looked up, as getVoxel checks no bounds.
bool emptyCell(const VoxelObject& v, s32 x, s32 y, s32 z)
{
    if (x < 0 || x >= v.sizeX || y < 0 || y >= v.sizeY || z < 0 || z >= v.sizeZ)
        return true;
    return v.getVoxel(x, y, z) == 0;
}

} // namespace

void CollissionParticleAffector::affect(particle& p, f32 elapsedMs)
{
    if (p.pos.Y < 0)
    {
        p.life = 0;
        return;
    }

    const VoxelObject& volume = *terrain;
    const f32 s = p.speed * elapsedMs;
    const core::vector3df step = p.dir * s;
    static const f32 kFractions[4] = {0.25f, 0.5f, 0.75f, 1.0f};

    // Four samples are the whole test: a wall thinner than a quarter step
    // can be passed through.
    for (f32 fraction : kFractions)
    {
        const core::vector3df offset = step * fraction;
        if (offset.X == 0 && offset.Y == 0 && offset.Z == 0)
            return;
        const core::vector3df P = p.pos + offset;
        if (!insideVolume(volume, P.X, P.Y, P.Z))
            continue;
        const s32 x = (s32)P.X, y = (s32)P.Y, z = (s32)P.Z;
        if (volume.getVoxel(x, y, z) == 0)
            continue;

        // Flip each axis whose cell on the side the particle comes from is
        // open. The unit is applied before truncation, so inside the first
        // cell of an axis the "previous" cell is the hit cell itself.
        if (p.dir.Y > 0 && emptyCell(volume, x, (s32)(P.Y - 1.0f), z))
            p.dir.Y = -p.dir.Y;
        else if (p.dir.Y < 0 && emptyCell(volume, x, (s32)(P.Y + 1.0f), z))
            p.dir.Y = -p.dir.Y;
        if (p.dir.X > 0 && emptyCell(volume, (s32)(P.X - 1.0f), y, z))
            p.dir.X = -p.dir.X;
        else if (p.dir.X < 0 && emptyCell(volume, (s32)(P.X + 1.0f), y, z))
            p.dir.X = -p.dir.X;
        if (p.dir.Z > 0 && emptyCell(volume, x, y, (s32)(P.Z - 1.0f)))
            p.dir.Z = -p.dir.Z;
        else if (p.dir.Z < 0 && emptyCell(volume, x, y, (s32)(P.Z + 1.0f)))
            p.dir.Z = -p.dir.Z;

        p.dir.normalize();
        p.pos = P + p.dir;
        onCollision(p);
        return;
    }
}

void CollissionParticleAffector::onCollision(particle& p)
{
    p.speed *= 0.5f;
}

void CollissionExplodeParticleAffector::onCollision(particle& p)
{
    p.life *= 0.1f;
    p.speed *= 0.05f;

    // Half of the holes are centred on the hit itself, half one cell out
    // along the bounce.
    core::vector3df centre = p.pos;
    if (rand() & 1)
        centre -= p.dir;

    const VoxelObject& shape = models[0];
    const core::vector3df corner(centre.X - (f32)(shape.sizeX >> 1),
                                 centre.Y - (f32)(shape.sizeY >> 1),
                                 centre.Z - (f32)(shape.sizeZ >> 1));
    const s32 lowX = (s32)corner.X, lowY = (s32)corner.Y, lowZ = (s32)corner.Z;
    // The chunks being meshed ahead read the cells.
    terrain->finishMeshingAhead();
    stampVolume(terrain, lowX, lowY, lowZ,
                shape.sizeX, shape.sizeY, shape.sizeZ,
                shape.cells, shape.sizeX, shape.sizeY, shape.sizeZ, true);
    carved.note(CarveLog::Box{{lowX, lowY, lowZ},
                              {lowX + shape.sizeX - 1, lowY + shape.sizeY - 1, lowZ + shape.sizeZ - 1}});

    const core::aabbox3df box(corner, corner + core::vector3df((f32)shape.sizeX,
                                                               (f32)shape.sizeY,
                                                               (f32)shape.sizeZ));
    // A terrain whose tree was never built has no meshes to drop.
    if (terrain->root)
        terrain->root->invalidateBox(box);
}
