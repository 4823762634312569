#include "voxel/SharedVertices.h"

#include <cstring>

#include "voxel/CubeMesh.h"

using namespace irr;

namespace {

// What tells the corners of one direction's quads apart: the position
// and the colour (their normals are alike, their texture coordinates 0).
struct CornerKey
{
    u64 xy;
    u32 z, colour;

    explicit CornerKey(const video::S3DVertex& vertex)
    {
        std::memcpy(&xy, &vertex.Pos.X, 8);
        std::memcpy(&z, &vertex.Pos.Z, 4);
        colour = vertex.Color.color;
    }
    bool operator==(const CornerKey& other) const
    {
        return ((xy ^ other.xy) | u64((z ^ other.z) | (colour ^ other.colour))) == 0;
    }
    // The slot to look in first, of 2^bits.
    u32 slot(unsigned bits) const
    {
        const u64 h = (xy ^ (u64(z) << 32 | colour)) * 0x9E3779B97F4A7C15ull;
        return u32(h >> (64 - bits));
    }
};

} // namespace

void shareEqualVertices(CubeMeshBuffer& mesh, u32 firstVertex, u32 firstIndex, SharedVertexScratch& scratch)
{
    const u32 count = mesh.vertexCount - firstVertex;
    if (count < 2)
        return;
    // Open addressing at most half full. A slot holds the stamp of the call
    // that filled it above a kept vertex's number: slots of earlier calls
    // read as free, so the table is cleared only when the stamps wrap.
    unsigned bits = 4;
    while ((u64(1) << bits) < 2 * u64(count))
        ++bits;
    const u32 mask = u32((u64(1) << bits) - 1);
    scratch.slots.reserve(size_t(mask) + 1);
    scratch.newNumbers.reserve(count);
    if (++scratch.stamp == 0)
    {
        std::memset(scratch.slots.cells, 0, scratch.slots.bytes());
        scratch.stamp = 1;
    }
    u64* const slot = scratch.slots.cells;
    u32* const newNumber = scratch.newNumbers.cells;
    const u64 stamp = u64(scratch.stamp) << 32;

    video::S3DVertex* const vertices = static_cast<video::S3DVertex*>(mesh.vertexBuffer->pointer()) + firstVertex;
    u32 kept = 0;
    for (u32 i = 0; i < count; ++i)
    {
        // Vertices before i are done with: kept ones move down over them.
        const CornerKey key(vertices[i]);
        for (u32 h = key.slot(bits);; h = (h + 1) & mask)
        {
            const u64 entry = slot[h];
            if ((entry & ~u64(0xFFFFFFFFu)) != stamp)
            {
                slot[h] = stamp | kept;
                if (kept != i)
                    std::memcpy(static_cast<void*>(vertices + kept), &vertices[i], sizeof(video::S3DVertex));
                newNumber[i] = kept++;
                break;
            }
            const u32 other = u32(entry);
            if (CornerKey(vertices[other]) == key &&
                std::memcmp(&vertices[other], &vertices[i], sizeof(video::S3DVertex)) == 0)
            {
                newNumber[i] = other;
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
