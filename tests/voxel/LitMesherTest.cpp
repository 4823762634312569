#include <gtest/gtest.h>

#include "VolumeBuilder.h"
#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"
#include "voxel/LightRule.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <map>
#include <random>
#include <tuple>

using namespace irr;
using core::vector3df;
using core::vector3di;

namespace {

const u32 kLitFaces = FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT | FACE_UNDERSIDE;

// A face of a cell: normal axis and sign, and the cell.
using FaceKey = std::tuple<int, int, s32, s32, s32>;

struct FaceLight
{
    u32 value;
    int level[4];  // the rule's corners
};

f32 component(const vector3df& v, int axis) { return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z; }

// Every visible face of the region's cells, face by face, with the light
// levels the rule gives its corners from the whole volume.
std::map<FaceKey, FaceLight> litFaces(const TinyVolume& volume, vector3di read, vector3di region,
                                      u32 faces)
{
    const auto solid = [&](int x, int y, int z) { return volume.atOrEmpty(x, y, z) != 0; };
    const struct { u32 face; int axis, sign; } directions[6] = {
        {FACE_TOP, 1, 1}, {FACE_UNDERSIDE, 1, -1}, {FACE_FRONT, 2, -1},
        {FACE_BACK, 2, 1}, {FACE_LEFT, 0, -1}, {FACE_RIGHT, 0, 1}};
    std::map<FaceKey, FaceLight> found;
    for (s32 y = read.Y; y < read.Y + region.Y; ++y)
        for (s32 z = read.Z; z < read.Z + region.Z; ++z)
            for (s32 x = read.X; x < read.X + region.X; ++x)
            {
                const u32 value = volume.atOrEmpty(x, y, z);
                if (value == 0)
                    continue;
                for (const auto& d : directions)
                {
                    s32 n[3] = {x, y, z};
                    n[d.axis] += d.sign;
                    if (!(faces & d.face) || solid(n[0], n[1], n[2]))
                        continue;
                    FaceLight light{value, {}};
                    faceCornerLights(solid, x, y, z, d.axis, d.sign, light.level);
                    found[FaceKey{d.axis, d.sign, x, y, z}] = light;
                }
            }
    return found;
}

void meshLit(const TinyVolume& volume, vector3di read, vector3di region, u32 faces,
             size_t tableLimit, CubeMeshBuffer& out, bool shareVertices = false)
{
    CubeMeshBuilder builder;
    builder.lit = true;
    builder.shareVertices = shareVertices;
    builder.heightShading = true;  // left out when lit
    builder.scratch.tableLimit = tableLimit;
    // World and volume coordinates coincide: the region's first cell sits
    // at its own coordinates.
    const vector3df origin(f32(read.X), f32(read.Y), f32(read.Z));
    builder.addVolume(origin, origin, region, volume.size(), volume.cells.data(),
                      volume.palette.data(), out, faces, s32(volume.palette.size()));
}

// Checks one lit quad against the face-by-face list, taking the faces it
// covers out of it: every covered cell's face must be visible, of the
// quad's value, with the same light at each of its corners as the quad has
// at its corner on that side; the colours follow the rule, the triangles
// face outward and split along the brighter diagonal.
void expectQuadMatchesFaces(const MeshQuad& q, const TinyVolume& volume,
                            std::map<FaceKey, FaceLight>& faces)
{
    const vector3df& normal = q.corner[0].Normal;
    const int axis = normal.X != 0 ? 0 : normal.Y != 0 ? 1 : 2;
    const int sign = component(normal, axis) > 0 ? 1 : -1;
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    f32 lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
    {
        lo[a] = hi[a] = component(q.corner[0].Pos, a);
        for (const video::S3DVertex& corner : q.corner)
        {
            lo[a] = std::min(lo[a], component(corner.Pos, a));
            hi[a] = std::max(hi[a], component(corner.Pos, a));
        }
    }
    ASSERT_EQ(lo[axis], hi[axis]) << "a quad lies in one plane";
    // The rule's corner each vertex stands at.
    int ruleCorner[4];
    for (int i = 0; i < 4; ++i)
    {
        const bool highU = component(q.corner[i].Pos, u) == hi[u];
        const bool highV = component(q.corner[i].Pos, v) == hi[v];
        ruleCorner[i] = highV ? (highU ? 2 : 3) : (highU ? 1 : 0);
    }

    // The cells under the quad.
    const s32 layer = s32(lo[axis] - 0.5f * f32(sign));
    int level[4] = {-1, -1, -1, -1};
    u32 value = 0;
    for (s32 cu = s32(lo[u] + 0.5f); cu <= s32(hi[u] - 0.5f); ++cu)
        for (s32 cv = s32(lo[v] + 0.5f); cv <= s32(hi[v] - 0.5f); ++cv)
        {
            s32 cell[3];
            cell[axis] = layer;
            cell[u] = cu;
            cell[v] = cv;
            const auto it = faces.find(FaceKey{axis, sign, cell[0], cell[1], cell[2]});
            ASSERT_NE(it, faces.end()) << "axis " << axis << " sign " << sign << " cell (" << cell[0]
                                       << ", " << cell[1] << ", " << cell[2]
                                       << ") is hidden or covered twice";
            const FaceLight& light = it->second;
            if (value == 0)
            {
                value = light.value;
                for (int i = 0; i < 4; ++i)
                    level[i] = light.level[ruleCorner[i]];
            }
            EXPECT_EQ(light.value, value);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(light.level[ruleCorner[i]], level[i])
                    << "corner " << ruleCorner[i] << " of cell (" << cell[0] << ", " << cell[1]
                    << ", " << cell[2] << ") merged into a quad of other light";
            faces.erase(it);
        }
    ASSERT_NE(value, 0u);

    const video::SColor stored =
        value <= volume.palette.size() ? volume.palette[value - 1] : video::SColor(0xFFFFFFFF);
    const f32 face = faceLightOnAxis(axis, sign);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q.corner[i].Color.color, litColour(stored, face * kCornerBrightness[level[i]]).color)
            << "vertex " << i << ": " << describe(q.corner[i]);

    // Both triangles wound outward, sharing the diagonal that adds up to
    // more light.
    int shared[2], sharedCount = 0;
    for (int t = 0; t < 2; ++t)
    {
        const u32* tri = q.index + 3 * t;
        const vector3df side1 = q.corner[tri[1]].Pos - q.corner[tri[0]].Pos;
        const vector3df side2 = q.corner[tri[2]].Pos - q.corner[tri[0]].Pos;
        EXPECT_GT(side1.crossProduct(side2).dotProduct(normal), 0.0f) << "triangle " << t;
    }
    for (u32 i = 0; i < 4; ++i)
    {
        const bool inFirst = std::count(q.index, q.index + 3, i) != 0;
        const bool inSecond = std::count(q.index + 3, q.index + 6, i) != 0;
        if (inFirst && inSecond && sharedCount < 2)
            shared[sharedCount++] = int(i);
    }
    ASSERT_EQ(sharedCount, 2);
    const int diagonal = level[shared[0]] + level[shared[1]];
    const int across = level[0] + level[1] + level[2] + level[3] - diagonal;
    EXPECT_GE(diagonal, across) << "split along the darker diagonal";
}

struct LitCase
{
    const char* name;
    vector3di size;
    u32 maxValue;
    double solidShare;
    int volumes;
};

void PrintTo(const LitCase& c, std::ostream* os) { *os << c.name; }

class LitMesherRandom : public ::testing::TestWithParam<LitCase> {};

TEST_P(LitMesherRandom, QuadsShadeEveryCellCornerAsTheFaceByFaceRule)
{
    const LitCase& c = GetParam();
    for (int seed = 1; seed <= c.volumes; ++seed)
    {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const TinyVolume volume =
            randomVolume(u32(seed), c.size.X, c.size.Y, c.size.Z, c.maxValue, c.solidShare);
        std::mt19937 random(u32(seed) * 104729u);
        auto pick = [&](s32 lo, s32 hi) { return std::uniform_int_distribution<s32>(lo, hi)(random); };
        // A region inside the volume, so that cells beyond it shade its
        // faces, or the whole volume.
        vector3di read(0, 0, 0), region = volume.size();
        if (seed % 3 != 0)
        {
            read.set(pick(0, c.size.X - 1), pick(0, c.size.Y - 1), pick(0, c.size.Z - 1));
            region.set(pick(1, c.size.X - read.X), pick(1, c.size.Y - read.Y),
                       pick(1, c.size.Z - read.Z));
        }
        for (const size_t tableLimit : {kMesherTableLimit, size_t(0)})
        {
            SCOPED_TRACE(tableLimit == 0 ? "row by row" : "from the tables");
            CubeMeshBuffer out;
            meshLit(volume, read, region, kLitFaces, tableLimit, out);
            ASSERT_EQ(out.vertexBuffer->size(), out.vertexCount);
            ASSERT_EQ(out.indexBuffer->size(), out.primitiveCount * 3);
            std::map<FaceKey, FaceLight> faces = litFaces(volume, read, region, kLitFaces);
            for (const MeshQuad& q : quadsOf(out))
            {
                expectQuadMatchesFaces(q, volume, faces);
                if (::testing::Test::HasFailure())
                    return;
            }
            EXPECT_TRUE(faces.empty()) << faces.size() << " visible faces have no quad";
        }
    }
}

// The corners a lit mesh's tops share, as the terrain draws them: every
// triangle must stay the one the mesh with four vertices a quad has, in
// its place, corner for corner (position, normal, colour and texture
// coordinates), so that the picture cannot change; no top vertex may be
// left twice, and where tops meet the mesh must be smaller. Meshed into a
// mesh that already holds quads, as the side faces of a chunk are appended.
TEST_P(LitMesherRandom, SharedCornersDrawTheSameTrianglesFromFewerVertices)
{
    const LitCase& c = GetParam();
    const TinyVolume before = randomVolume(999, 5, 4, 6, 3, 0.5);
    for (int seed = 1; seed <= c.volumes; ++seed)
    {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const TinyVolume volume =
            randomVolume(u32(seed), c.size.X, c.size.Y, c.size.Z, c.maxValue, c.solidShare);
        for (const size_t tableLimit : {kMesherTableLimit, size_t(0)})
        {
            SCOPED_TRACE(tableLimit == 0 ? "row by row" : "from the tables");
            CubeMeshBuffer four, shared;
            u32 firstOfVolume = 0;  // the shared mesh's first vertex of this volume
            for (CubeMeshBuffer* out : {&four, &shared})
            {
                const bool share = out == &shared;
                meshLit(before, vector3di(0, 0, 0), before.size(), kLitFaces, tableLimit, *out, share);
                firstOfVolume = out->vertexCount;
                meshLit(volume, vector3di(0, 0, 0), volume.size(), kLitFaces, tableLimit, *out, share);
            }
            ASSERT_EQ(shared.vertexBuffer->size(), shared.vertexCount);
            ASSERT_EQ(shared.primitiveCount, four.primitiveCount);
            ASSERT_EQ(shared.indexBuffer->size(), four.indexBuffer->size());
            const auto* fourVertices = four.vertexBuffer->pointer();
            const auto* sharedVertices = shared.vertexBuffer->pointer();
            const u32* fourIndices = static_cast<const u32*>(four.indexBuffer->pointer());
            const u32* sharedIndices = static_cast<const u32*>(shared.indexBuffer->pointer());
            for (u32 i = 0; i < four.primitiveCount * 3; ++i)
            {
                ASSERT_LT(sharedIndices[i], shared.vertexCount) << "index " << i;
                ASSERT_EQ(std::memcmp(&fourVertices[fourIndices[i]], &sharedVertices[sharedIndices[i]],
                                      sizeof(video::S3DVertex)),
                          0)
                    << "index " << i << ": " << describe(fourVertices[fourIndices[i]]) << " became "
                    << describe(sharedVertices[sharedIndices[i]]);
            }
            // One call shares the corners of its own quads only.
            std::vector<std::string> distinct;
            for (u32 v = firstOfVolume; v < shared.vertexCount; ++v)
                if (faceOfNormal(sharedVertices[v].Normal) == FACE_TOP)
                        distinct.emplace_back(reinterpret_cast<const char*>(&sharedVertices[v]),
                                          sizeof(video::S3DVertex));
            std::sort(distinct.begin(), distinct.end());
            EXPECT_EQ(std::adjacent_find(distinct.begin(), distinct.end()), distinct.end())
                << "a top vertex is held twice";
            if (four.vertexCount > 0 && c.solidShare >= 0.6)
            {
                EXPECT_LT(shared.vertexCount, four.vertexCount) << "no corner shared";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, LitMesherRandom,
    ::testing::Values(LitCase{"Sparse", {7, 6, 8}, 2, 0.3, 40},
                      LitCase{"DenseOneValue", {12, 10, 9}, 1, 0.8, 30},
                      LitCase{"ManyValues", {9, 9, 9}, 40, 0.6, 12},
                      LitCase{"Solid", {6, 5, 7}, 1, 1.0, 3},
                      LitCase{"ChunkSized", {16, 32, 16}, 3, 0.6, 6},
                      LitCase{"RowsOfSeveralWords", {90, 4, 70}, 1, 0.9, 3}),
    [](const ::testing::TestParamInfo<LitCase>& info) { return info.param.name; });

// A floor with a post on it: the floor's top corners darken toward the
// post, and the faces that do not touch it stay open and merge.
TEST(LitMesher, FloorDarkensBesideAPostAndMergesWhereTheLightAgrees)
{
    TinyVolume volume(5, 2, 5);
    volume.fill(0, 0, 0, 5, 1, 5, 1).set(2, 1, 2, 1);
    CubeMeshBuffer out;
    meshLit(volume, vector3di(0, 0, 0), volume.size(), FACE_TOP, kMesherTableLimit, out);
    const video::SColor stored = volume.palette[0];
    const u32 open = litColour(stored, faceLightOnAxis(1, 1)).color;
    int darkCorners = 0, quadsOnFloor = 0;
    for (const MeshQuad& q : quadsOf(out))
    {
        if (q.corner[0].Pos.Y != 1.5f && q.corner[0].Pos.Y != 0.5f)
            continue;
        if (q.corner[0].Pos.Y == 0.5f)
            ++quadsOnFloor;
        for (const video::S3DVertex& corner : q.corner)
            if (corner.Color.color != open)
            {
                ++darkCorners;
                // Only corners that touch the post's foot darken.
                EXPECT_GE(corner.Pos.X, 1.5f);
                EXPECT_LE(corner.Pos.X, 3.5f);
                EXPECT_GE(corner.Pos.Z, 1.5f);
                EXPECT_LE(corner.Pos.Z, 3.5f);
                EXPECT_FLOAT_EQ(corner.Pos.Y, 0.5f);
            }
    }
    // The eight floor cells round the post darken twelve corners (one side
    // cell each at the post's edges, a corner cell each at its corners).
    EXPECT_EQ(darkCorners, 12);
    // Unlit, the floor's top is one quad less the post; lit, the ring of
    // shaded cells splits it, yet the far rows still merge.
    EXPECT_GT(quadsOnFloor, 2);
    EXPECT_LT(quadsOnFloor, 24);
}

} // namespace
