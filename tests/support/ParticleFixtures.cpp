/*
 * Builds flat terrains, counts cells, lists unmarked leaves and searches for a random seed.
 */
#include "ParticleFixtures.h"

#include <algorithm>
#include <cstdlib>

using namespace irr;

u32 countSolid(const VoxelObject& v)
{
    u32 n = 0;
    const s32 total = v.sizeX * v.sizeY * v.sizeZ;
    for (s32 i = 0; i < total; ++i)
        n += v.cells[i] != 0;
    return n;
}

void makeGround(VoxelMapObject& terrain, s32 sizeX, s32 sizeY, s32 sizeZ, s32 groundHeight)
{
    terrain.allocateVolume(sizeX, sizeY, sizeZ, 1);
    fillBox(terrain, 0, 0, 0, sizeX, groundHeight, sizeZ, 1);
    terrain.buildTree();
}

std::vector<s32> unmarkedLeaves(const VoxelMapObject& terrain)
{
    std::vector<s32> origins;
    for (VoxelMapObjectNode* leaf : terrainLeaves(terrain))
        if (!leaf->knownEmpty)
            origins.push_back(leaf->originX * 1000 + leaf->originZ);
    std::sort(origins.begin(), origins.end());
    return origins;
}

// The search has already used up the first draw, so the caller must call srand() with the result
// again.
unsigned seedWithFirstDraw(bool odd)
{
    for (unsigned seed = 1;; ++seed)
    {
        srand(seed);
        if (((rand() & 1) != 0) == odd)
            return seed;
    }
}
