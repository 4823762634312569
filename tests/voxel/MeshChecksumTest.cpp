// The meshes of a few random volumes, flat and lit, pinned by checksums
// of their vertex and index bytes. Changes to how the mesher finds its
// faces must leave every byte of its output where it was; a checksum that
// moves is a mesh that changed (positions, colours, order or winding).

#include <gtest/gtest.h>

#include "VolumeBuilder.h"
#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"

#include <cstring>

using namespace irr;
using core::vector3df;
using core::vector3di;

namespace {

const u32 kAllFaces = FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT | FACE_UNDERSIDE;

// A volume whose cells are solid with the given share (in 256ths), of
// values 1 to 9 (one past the palette's eight), from a fixed sequence of
// its own so that the cells do not depend on the standard library.
TinyVolume randomVolume(vector3di size, u32 solidIn256, u32 seed)
{
    TinyVolume volume(size.X, size.Y, size.Z, 8);
    u32 state = seed * 2654435761u + 1;
    for (u8& cell : volume.cells)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        cell = (state & 0xFF) < solidIn256 ? u8(1 + (state >> 8) % 9) : 0;
    }
    return volume;
}

u64 fnv1a(u64 hash, const void* bytes, size_t count)
{
    const u8* b = static_cast<const u8*>(bytes);
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ b[i]) * 0x100000001B3ull;
    return hash;
}

u64 checksumOf(CubeMeshBuffer& mesh)
{
    u64 hash = 0xCBF29CE484222325ull;
    hash = fnv1a(hash, mesh.vertexBuffer->pointer(), size_t(mesh.vertexCount) * sizeof(video::S3DVertex));
    hash = fnv1a(hash, mesh.indexBuffer->pointer(), size_t(mesh.primitiveCount) * 3 * sizeof(u32));
    return hash;
}

struct PinnedMesh
{
    const char* what;
    vector3di size;
    u32 solidIn256;
    vector3di read, region;  // the part of the volume meshed
    bool lit;
    bool heightShading;
    u32 quads;
    u64 checksum;
};

// Recorded from the mesher as it stood before its lit keys and slice
// passes were reworked. Sizes are odd, some rows span two words, and two
// regions are cut from inside a volume so that their borders are real cells.
const PinnedMesh kPinned[] = {
    {"small dense", {7, 5, 9}, 230, {0, 0, 0}, {7, 5, 9}, false, true, 392, 0xf1c5eb82d2a0f631ull},
    {"small dense lit", {7, 5, 9}, 230, {0, 0, 0}, {7, 5, 9}, true, false, 396, 0xadd12899a5c9caffull},
    {"busy", {33, 17, 21}, 77, {0, 0, 0}, {33, 17, 21}, false, false, 14333, 0xf10ae97e881de1e2ull},
    {"busy lit", {33, 17, 21}, 77, {0, 0, 0}, {33, 17, 21}, true, false, 14836, 0x7ed5a8f5a48fcfb8ull},
    {"two-word rows", {71, 9, 67}, 128, {0, 0, 0}, {71, 9, 67}, false, true, 63264, 0x6596318e8d68173dull},
    {"two-word rows lit", {71, 9, 67}, 128, {0, 0, 0}, {71, 9, 67}, true, false, 66237, 0x18fd06f9d23b7ad6ull},
    {"inner region", {29, 23, 31}, 160, {5, 3, 7}, {17, 13, 19}, false, true, 5658, 0x000ff629a276d771ull},
    {"inner region lit", {29, 23, 31}, 160, {5, 3, 7}, {17, 13, 19}, true, false, 5950, 0xe8cb0e05abfe3bcaull},
    {"region over the edge lit", {19, 15, 13}, 100, {-3, 4, 2}, {15, 15, 15}, true, false, 2101, 0x8206720be4a6eb04ull},
};

// Meshes pin's random volume into mesh with builder, whose scratch the
// caller has set.
void meshPinned(const PinnedMesh& pin, CubeMeshBuilder& builder, CubeMeshBuffer& mesh)
{
    const TinyVolume volume = randomVolume(pin.size, pin.solidIn256, pin.size.X * 131 + pin.size.Z);
    builder.lit = pin.lit;
    builder.heightShading = pin.heightShading;
    builder.addVolume(vector3df(f32(pin.read.X), f32(pin.read.Y), f32(pin.read.Z)),
                      vector3df(0.5f, 1.5f, -2.5f), pin.region, volume.size(), volume.cells.data(),
                      volume.palette.data(), mesh, kAllFaces, s32(volume.palette.size()));
}

// Both of the mesher's ways: from its tables, and row by row (a table
// limit of 0 sends every region that way).
TEST(MeshChecksumTest, RandomVolumesMeshToTheRecordedBytes)
{
    for (const PinnedMesh& pin : kPinned)
        for (size_t limit : {kMesherTableLimit, size_t(0)})
        {
            SCOPED_TRACE(std::string(pin.what) + (limit ? ", tables" : ", by rows"));
            CubeMeshBuilder builder;
            builder.scratch.tableLimit = limit;
            CubeMeshBuffer mesh;
            meshPinned(pin, builder, mesh);
            EXPECT_EQ(mesh.vertexCount / 4, pin.quads);
            EXPECT_EQ(checksumOf(mesh), pin.checksum);
        }
}

// The bottoms of a region's first layer, which the mesher reads from the
// cells rather than its tables (and so never streams): the quads facing
// down at y 1.0, half a cell below the world origin of the pinned meshes.
u32 firstLayerBottoms(CubeMeshBuffer& mesh)
{
    const video::S3DVertex* v = mesh.vertexBuffer->pointer();
    u32 count = 0;
    for (u32 q = 0; q < mesh.vertexCount; q += 4)
        count += v[q].Normal.Y == -1.0f && v[q].Pos.Y == 1.0f ? 1 : 0;
    return count;
}

// Quads written with streaming stores are the same bytes. From 0 bytes
// every quad of the tables' slices is streamed; from 64 KiB or 1 MiB a
// call starts through the caches and streams once its mesh has grown, so
// that in some meshes the two kinds of stores meet.
TEST(MeshChecksumTest, StreamedQuadsAreTheRecordedBytes)
{
    int mixedMeshes = 0;
    for (const PinnedMesh& pin : kPinned)
        for (size_t streamedFrom : {size_t(0), size_t(64) << 10, size_t(1) << 20})
        {
            SCOPED_TRACE(std::string(pin.what) + ", streamed from " + std::to_string(streamedFrom) + " bytes");
            CubeMeshBuilder builder;
            builder.scratch.streamedMeshBytes = streamedFrom;
            CubeMeshBuffer mesh;
            meshPinned(pin, builder, mesh);
            EXPECT_EQ(mesh.vertexCount / 4, pin.quads);
            EXPECT_EQ(checksumOf(mesh), pin.checksum);
#if defined(__x86_64__)
            // The streamed share, so that the bytes above are known to come
            // from the stores they are meant to test.
            const size_t fromTables = pin.quads - firstLayerBottoms(mesh);
            const size_t streamed = builder.scratch.streamedQuads;
            if (streamedFrom == 0)
            {
                EXPECT_EQ(streamed, fromTables);
            }
            else
            {
                EXPECT_LE(streamed, fromTables);
            }
            if (size_t(mesh.vertexCount) * sizeof(video::S3DVertex) > 4 * streamedFrom)
            {
                EXPECT_GT(streamed, 0u);
            }
            mixedMeshes += streamed > 0 && streamed < fromTables ? 1 : 0;
#endif
        }
#if defined(__x86_64__)
    EXPECT_GT(mixedMeshes, 0);
#endif
}

} // namespace
