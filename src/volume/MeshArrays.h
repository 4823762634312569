#pragma once
// A triangle mesh as plain arrays: what the voxel room's exporter mesher
// makes of a volume and what the formats room's mesh writers write, so that
// neither needs to know the other.

#include <cstddef>
#include <vector>
#include <irrlicht.h>

struct MeshArrays
{
    std::vector<irr::f32> positions;  // x, y, z per vertex
    std::vector<irr::u8> colours;     // red, green, blue, alpha per vertex
    std::vector<irr::u32> indices;    // three vertex numbers per triangle

    size_t vertexCount() const { return positions.size() / 3; }
    size_t triangleCount() const { return indices.size() / 3; }
};
