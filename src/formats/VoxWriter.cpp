/*
 * Encodes one voxel model and its palette as a .vox file in memory. The buffer is allocated at its
 * final size first, then filled front to back, so chunks must be written in file order.
 */
#include "formats/VoxFile.h"

#include <cstring>

using namespace irr;

namespace {

// Fills a buffer of known size front to back.
struct ByteWriter
{
    u8* at;

    void bytes(const void* data, size_t count)
    {
        std::memcpy(at, data, count);
        at += count;
    }

    void u32le(u32 value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            *at++ = u8(value >> shift);
    }

    void chunk(const char* id, u32 contentSize, u32 childrenSize)
    {
        bytes(id, 4);
        u32le(contentSize);
        u32le(childrenSize);
    }
};

} // namespace

std::vector<u8> encodeVox(s32 sizeX, s32 sizeY, s32 sizeZ, const std::vector<u8>& voxels,
                          const u32 palette[256])
{
    const u32 sizeChunk = 12 + 12;
    const u32 voxelChunk = 12 + 4 + u32(voxels.size());
    const u32 paletteChunk = 12 + 256 * 4;
    // ByteWriter checks no bounds, so these sums must match the writes below exactly. Without
    // voxels they give 8 + 12 + 24 + 16 + 1036 = 1096 bytes.
    std::vector<u8> out(8 + 12 + sizeChunk + voxelChunk + paletteChunk);
    ByteWriter w{out.data()};
    w.bytes("VOX ", 4);
    w.u32le(150);
    w.chunk("MAIN", 0, sizeChunk + voxelChunk + paletteChunk);
    w.chunk("SIZE", 12, 0);
    w.u32le(u32(sizeX));
    w.u32le(u32(sizeY));
    w.u32le(u32(sizeZ));
    w.chunk("XYZI", 4 + u32(voxels.size()), 0);
    w.u32le(u32(voxels.size() / 4));
    // An empty vector's data() may be null, which memcpy must not be given.
    if (!voxels.empty())
        w.bytes(voxels.data(), voxels.size());
    // Entry i of the chunk is the colour of index i + 1; the last is unused.
    w.chunk("RGBA", 256 * 4, 0);
    for (int i = 1; i <= 256; ++i)
        w.u32le(i < 256 ? palette[i] : 0);
    return out;
}
