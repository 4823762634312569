#include "voxel/SharedVertices.h"

#include <cstring>

#include "voxel/CubeMesh.h"

using namespace irr;

namespace {

// A vertex's bytes hashed: its position and colour tell the corners of a
// mesh apart, the normal and texture coordinates mostly do not.
u32 hashOf(const video::S3DVertex& vertex)
{
    u32 x, y, z;
    std::memcpy(&x, &vertex.Pos.X, 4);
    std::memcpy(&y, &vertex.Pos.Y, 4);
    std::memcpy(&z, &vertex.Pos.Z, 4);
    u32 h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ z * 0xC2B2AE3Du ^ vertex.Color.color * 0x27D4EB2Fu;
    return h ^ (h >> 15);
}

bool sameBytes(const video::S3DVertex& a, const video::S3DVertex& b)
{
    return std::memcmp(&a, &b, sizeof(video::S3DVertex)) == 0;
}

} // namespace

void shareEqualVertices(CubeMeshBuffer& mesh, u32 firstVertex, u32 firstIndex, ScratchTable<u32>& slots)
{
    const u32 count = mesh.vertexCount - firstVertex;
    if (count < 2)
        return;
    // Open addressing at most half full; each slot holds a kept vertex's
    // number plus one, 0 while free. The table is followed by each old
    // vertex's new number.
    u32 size = 16;
    while (size < 2 * count)
        size *= 2;
    slots.reserve(size_t(size) + count);
    u32* const slot = slots.cells;
    u32* const newNumber = slots.cells + size;
    std::memset(slot, 0, size_t(size) * sizeof(u32));

    video::S3DVertex* const vertices = static_cast<video::S3DVertex*>(mesh.vertexBuffer->pointer()) + firstVertex;
    u32 kept = 0;
    for (u32 i = 0; i < count; ++i)
    {
        // Vertices before i are done with: kept ones move down over them.
        const video::S3DVertex& vertex = vertices[i];
        for (u32 h = hashOf(vertex) & (size - 1);; h = (h + 1) & (size - 1))
        {
            if (slot[h] == 0)
            {
                slot[h] = kept + 1;
                if (kept != i)
                    std::memcpy(static_cast<void*>(vertices + kept), &vertex, sizeof(video::S3DVertex));
                newNumber[i] = kept++;
                break;
            }
            if (sameBytes(vertices[slot[h] - 1], vertex))
            {
                newNumber[i] = slot[h] - 1;
                break;
            }
        }
    }

    u32* const indices = static_cast<u32*>(mesh.indexBuffer->pointer());
    const u32 indexCount = mesh.primitiveCount * 3;
    for (u32 i = firstIndex; i < indexCount; ++i)
        indices[i] = firstVertex + newNumber[indices[i] - firstVertex];
    mesh.vertexCount = firstVertex + kept;
    mesh.vertexBuffer->set_used(mesh.vertexCount);
}
