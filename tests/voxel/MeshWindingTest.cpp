// Every face the meshers make is wound outward: both triangles of a quad
// turn round its normal the same way ((b - a) x (c - a) along the normal),
// and the normal points away from the solid cell the face belongs to. A
// renderer that culls back faces then keeps exactly the faces seen from
// outside. Checked on random volumes through each way a mesh is made.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "NullDevice.h"
#include "VolumeBuilder.h"
#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"
#include "voxel/VoxelMapObject.h"
#include "voxel/VoxelObject.h"

using namespace irr;
using core::vector3df;
using core::vector3di;

namespace {

const u32 kAllFaces = FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT | FACE_UNDERSIDE;

// The value of the cell whose centre is at whole coordinates (x, y, z).
using CellAt = std::function<u32(s32 x, s32 y, s32 z)>;

f32 sign(f32 v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Unit cells centred on whole coordinates: checks both triangles of every
// quad, and that the cell behind the quad's first corner cell is solid.
void expectWoundOutward(const CubeMeshBuffer& mesh, const CellAt& cellAt)
{
    for (const MeshQuad& q : quadsOf(mesh))
    {
        const vector3df normal = q.corner[0].Normal;
        for (int t = 0; t < 2; ++t)
        {
            const vector3df& a = q.corner[q.index[3 * t]].Pos;
            const vector3df& b = q.corner[q.index[3 * t + 1]].Pos;
            const vector3df& c = q.corner[q.index[3 * t + 2]].Pos;
            ASSERT_GT((b - a).crossProduct(c - a).dotProduct(normal), 0.0f)
                << "triangle " << t << " of the quad from " << describe(q.corner[0])
                << " turns against its normal";
        }
        // Corners 0 and 3 are opposite: half a cell from corner 0 toward 3
        // along the face is the middle of the first cell's face.
        const vector3df diagonal = q.corner[3].Pos - q.corner[0].Pos;
        const vector3df faceMiddle =
            q.corner[0].Pos + vector3df(sign(diagonal.X), sign(diagonal.Y), sign(diagonal.Z)) * 0.5f;
        const vector3df behind = faceMiddle - normal * 0.5f;
        const u32 value = cellAt(s32(std::lround(behind.X)), s32(std::lround(behind.Y)),
                                 s32(std::lround(behind.Z)));
        ASSERT_NE(value, 0u) << "the quad from " << describe(q.corner[0])
                             << " faces into its cell: the cell behind it is empty";
    }
}

CellAt cellsOf(const TinyVolume& volume)
{
    return [&volume](s32 x, s32 y, s32 z) { return u32(volume.atOrEmpty(x, y, z)); };
}

CellAt cellsOf(const VoxelObject& object)
{
    return [&object](s32 x, s32 y, s32 z) {
        const bool inside = x >= 0 && y >= 0 && z >= 0 && x < object.sizeX && y < object.sizeY &&
                            z < object.sizeZ;
        return inside ? object.getVoxel(x, y, z) : 0u;
    };
}

// One way of meshing a random volume, with world coordinates equal to the
// volume's cell coordinates.
struct MeshingPath
{
    const char* name;
    std::function<void(const TinyVolume&, std::mt19937&, CubeMeshBuffer&)> mesh;
};

void PrintTo(const MeshingPath& path, std::ostream* out)
{
    *out << path.name;
}

void addWhole(CubeMeshBuilder& builder, const TinyVolume& volume, CubeMeshBuffer& out)
{
    const vector3df origin(0, 0, 0);
    builder.addVolume(origin, origin, volume.size(), volume.size(), volume.cells.data(),
                      volume.palette.data(), out, kAllFaces, s32(volume.palette.size()));
}

// A random region of the volume, its faces a random set, its front slice
// kept or not, its sides shaded by height or not.
void addRegion(const TinyVolume& volume, std::mt19937& random, CubeMeshBuffer& out,
               size_t tableLimit = kMesherTableLimit)
{
    auto pick = [&](s32 lo, s32 hi) { return std::uniform_int_distribution<s32>(lo, hi)(random); };
    const vector3di read(pick(0, volume.sizeX - 1), pick(0, volume.sizeY - 1), pick(0, volume.sizeZ - 1));
    const vector3di region(pick(1, volume.sizeX - read.X), pick(1, volume.sizeY - read.Y),
                           pick(1, volume.sizeZ - read.Z));
    CubeMeshBuilder builder;
    builder.scratch.tableLimit = tableLimit;
    builder.keepFrontSlice = pick(0, 1) == 1;
    builder.heightShading = pick(0, 1) == 1;
    const u32 sides = u32(pick(1, 31)) << 1;
    const u32 faces = pick(0, 1) == 1 ? sides | FACE_UNDERSIDE : sides;
    const vector3df origin(f32(read.X), f32(read.Y), f32(read.Z));
    builder.addVolume(origin, origin, region, volume.size(), volume.cells.data(),
                      volume.palette.data(), out, faces, s32(volume.palette.size()));
}

const MeshingPath kPaths[] = {
    {"FromTheTables",
     [](const TinyVolume& volume, std::mt19937&, CubeMeshBuffer& out) {
         CubeMeshBuilder builder;
         addWhole(builder, volume, out);
     }},
    {"RowByRow",
     [](const TinyVolume& volume, std::mt19937&, CubeMeshBuffer& out) {
         CubeMeshBuilder builder;
         builder.scratch.tableLimit = 0;
         addWhole(builder, volume, out);
     }},
    {"RegionsWithFaceMasks",
     [](const TinyVolume& volume, std::mt19937& random, CubeMeshBuffer& out) { addRegion(volume, random, out); }},
    {"RegionsRowByRow",
     [](const TinyVolume& volume, std::mt19937& random, CubeMeshBuffer& out) { addRegion(volume, random, out, 0); }},
    {"SliceBySlice",
     [](const TinyVolume& volume, std::mt19937&, CubeMeshBuffer& out) {
         CubeMeshBuilder builder;
         const vector3df origin(0, 0, 0);
         for (const CubeFace face : {FACE_TOP, FACE_FRONT, FACE_BACK, FACE_UNDERSIDE, FACE_LEFT, FACE_RIGHT})
         {
             const s32 slices = face == FACE_TOP || face == FACE_UNDERSIDE ? volume.sizeY
                                : face == FACE_FRONT || face == FACE_BACK ? volume.sizeZ
                                                                          : volume.sizeX;
             for (s32 s = 0; s < slices; ++s)
                 builder.addSlice(origin, origin, volume.size(), volume.size(), volume.cells.data(),
                                  volume.palette.data(), out, face, s, s32(volume.palette.size()));
         }
     }},
    {"ModelMesh",
     [](const TinyVolume& volume, std::mt19937&, CubeMeshBuffer& out) {
         // A model builds its own mesh when first drawn.
         NullDevice null;
         VoxelObject model;
         volume.copyInto(model);
         model.render(null.driver, core::aabbox3df());
         out.swapBuffers(model);
     }},
};

class MeshWinding : public ::testing::TestWithParam<MeshingPath>
{
};

TEST_P(MeshWinding, EveryQuadOfRandomVolumesFacesOutward)
{
    const MeshingPath& path = GetParam();
    for (u32 seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 random(seed * 104729u);
        const s32 side = 3 + s32(seed % 7);
        // Sparse, half full and nearly full volumes, some wider than a row
        // word of the tables.
        const double share = seed % 3 == 0 ? 0.15 : seed % 3 == 1 ? 0.5 : 0.9;
        const TinyVolume volume =
            randomVolume(seed, seed % 4 == 0 ? 70 : side, side + 1, side + 2, 6, share);
        CubeMeshBuffer out;
        path.mesh(volume, random, out);
        ASSERT_GT(out.primitiveCount, 0u);
        expectWoundOutward(out, cellsOf(volume));
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, MeshWinding, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<MeshingPath>& info) {
                             return std::string(info.param.name);
                         });

TEST(MeshWindingOfCubes, EveryFaceOfACubeFacesOutward)
{
    TinyVolume one(1, 1, 1, 1);
    one.set(0, 0, 0, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer mesh;
    builder.addCube(0, 0, 0, video::SColor(255, 200, 100, 50), mesh, kAllFaces | FACE_BOTTOM);
    // addCube knows the bottom as FACE_BOTTOM alone: six faces.
    ASSERT_EQ(mesh.primitiveCount, 12u);
    expectWoundOutward(mesh, cellsOf(one));
}

// The terrain's chunks as the frame loop draws them while the window moves:
// built with their face masks, cut at the front edge, their sides cut out
// and added as the window scrolls.
TEST(MeshWindingOfTerrain, ChunksStayWoundOutwardThroughScrollingAndCuts)
{
    const s32 sizeX = 200, sizeY = 24, sizeZ = 200;
    TinyVolume volume(sizeX, sizeY, sizeZ, 9);
    std::mt19937 random(99);
    for (s32 z = 0; z < sizeZ; ++z)
        for (s32 x = 0; x < sizeX; ++x)
        {
            const s32 height = 2 + (x * 5 + z * 11 + (x / 7) * (z / 13)) % 20;
            for (s32 y = 0; y < height; ++y)
                volume.set(x, y, z, u8(1 + random() % 9));
        }
    // Holes, so that chunks hold faces that look into the ground too.
    for (s32 z = 4; z < sizeZ; z += 21)
        for (s32 x = 6; x < sizeX; x += 17)
            volume.fill(x, 1, z, x + 3, 18, z + 2, 0);
    VoxelMapObject map;
    volume.copyInto(map);
    map.builder.heightShading = true;
    map.buildTree();

    NullDevice null;
    f32 lastZ = 0;
    const f32 windows[][2] = {{0, 0}, {1, 0}, {2, 0}, {17, 0}, {16, 0}, {16, 3}, {17, 9},
                              {40, 9}, {41, 24}, {12, 40}, {13, 41}, {60, 70}, {3, 0}};
    for (const auto& window : windows)
    {
        SCOPED_TRACE(::testing::Message() << "window at " << window[0] << ", " << window[1]);
        if (window[1] != lastZ)
            map.root->resetCutNodes();
        lastZ = window[1];
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        map.root->drawVisible(null.driver,
                              core::aabbox3df(window[0], 0, window[1], window[0] + 128, 64,
                                              window[1] + 128));
        null.driver->endScene();
        u32 meshed = 0;
        for (const VoxelMapObjectNode* leaf : terrainLeaves(map))
        {
            expectWoundOutward(*leaf, cellsOf(map));
            if (HasFatalFailure())
                return;
            meshed += leaf->primitiveCount > 0 ? 1 : 0;
        }
        ASSERT_GT(meshed, 0u);
    }

    // A camera turned low, below the chunks' tops: they add the bottoms of
    // the holes' roofs.
    map.viewerMoved = true;
    for (const vector3df& viewer : {vector3df(100, 4, -40), vector3df(250, 10, 260)})
    {
        SCOPED_TRACE(::testing::Message() << "turned camera at " << viewer.X << ", " << viewer.Z);
        map.viewer = viewer;
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        map.root->drawVisible(null.driver, core::aabbox3df(3, 0, 0, 131, 64, 128));
        null.driver->endScene();
        u32 bottoms = 0;
        for (const VoxelMapObjectNode* leaf : terrainLeaves(map))
        {
            expectWoundOutward(*leaf, cellsOf(map));
            if (HasFatalFailure())
                return;
            for (const MeshQuad& q : quadsOf(*leaf))
                bottoms += q.corner[0].Normal.Y < -0.5f ? 1 : 0;
        }
        ASSERT_GT(bottoms, 0u);
    }
}

} // namespace
