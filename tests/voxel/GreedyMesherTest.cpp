#include <gtest/gtest.h>

#include "ReferenceMesher.h"
#include "VolumeBuilder.h"
#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"

#include <algorithm>
#include <map>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

using namespace irr;
using core::vector3df;
using core::vector3di;

namespace {

const u32 kAllFaces = FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT;
const u32 kTerrainFaces = FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT;

void mesh(CubeMeshBuilder& builder, const TinyVolume& volume, vector3di read, vector3df world,
          vector3di region, u32 faces, CubeMeshBuffer& out)
{
    builder.addVolume(vector3df(f32(read.X), f32(read.Y), f32(read.Z)), world, region,
                      volume.size(), volume.cells.data(), volume.palette.data(), out, faces,
                      s32(volume.palette.size()));
}

void meshWhole(CubeMeshBuilder& builder, const TinyVolume& volume, u32 faces, CubeMeshBuffer& out)
{
    mesh(builder, volume, vector3di(0, 0, 0), vector3df(0, 0, 0), volume.size(), faces, out);
}

// Counts that match the buffers, the index pattern of the quad's face, one
// normal per quad, zero texture coordinates and one colour per edge.
void expectWellFormed(const CubeMeshBuffer& m)
{
    ASSERT_EQ(m.vertexBuffer->size(), m.vertexCount);
    ASSERT_EQ(m.indexBuffer->size(), m.primitiveCount * 3);
    ASSERT_EQ(m.vertexCount % 4, 0u);
    ASSERT_EQ(m.vertexCount / 4 * 2, m.primitiveCount);
    for (const MeshQuad& q : quadsOf(m))
    {
        // The front, right and bottom faces' corners run round the other
        // way: their triangles take their last two corners in swapped order.
        const u32 face = faceOfNormal(q.corner[0].Normal);
        const bool turned = face == FACE_FRONT || face == FACE_RIGHT || face == FACE_BOTTOM;
        const u32 straight[6] = {0, 2, 3, 0, 3, 1}, swapped[6] = {0, 3, 2, 0, 1, 3};
        const u32* pattern = turned ? swapped : straight;
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(q.index[i], pattern[i]);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(q.corner[i].Normal, q.corner[0].Normal);
            ASSERT_EQ(q.corner[i].TCoords, core::vector2df(0, 0));
        }
        ASSERT_NE(faceOfNormal(q.corner[0].Normal), 0u);
        ASSERT_EQ(q.corner[0].Color, q.corner[1].Color);
        ASSERT_EQ(q.corner[2].Color, q.corner[3].Color);
    }
}

void expectSameMesh(const CubeMeshBuffer& actual, const CubeMeshBuffer& expected)
{
    ASSERT_EQ(actual.vertexCount, expected.vertexCount);
    ASSERT_EQ(actual.primitiveCount, expected.primitiveCount);
    ASSERT_EQ(actual.vertexBuffer->size(), expected.vertexBuffer->size());
    ASSERT_EQ(actual.indexBuffer->size(), expected.indexBuffer->size());
    const video::S3DVertex* a = actual.vertexBuffer->pointer();
    const video::S3DVertex* e = expected.vertexBuffer->pointer();
    for (u32 i = 0; i < actual.vertexCount; ++i)
    {
        const bool same = a[i].Pos == e[i].Pos && a[i].Normal == e[i].Normal &&
                          a[i].Color == e[i].Color && a[i].TCoords == e[i].TCoords;
        ASSERT_TRUE(same) << "vertex " << i << " is " << describe(a[i]) << ", expected "
                          << describe(e[i]);
    }
    const u32* ai = static_cast<const u32*>(actual.indexBuffer->pointer());
    const u32* ei = static_cast<const u32*>(expected.indexBuffer->pointer());
    for (u32 i = 0; i < actual.indexBuffer->size(); ++i)
        ASSERT_EQ(ai[i], ei[i]) << "index " << i;
}

struct ExpectedQuad
{
    vector3df normal;
    vector3df corner[4];
    u32 upper, lower;
};

void expectQuads(const CubeMeshBuffer& m, const std::vector<ExpectedQuad>& expected)
{
    expectWellFormed(m);
    const std::vector<MeshQuad> quads = quadsOf(m);
    ASSERT_EQ(quads.size(), expected.size());
    for (size_t q = 0; q < quads.size(); ++q)
        for (int i = 0; i < 4; ++i)
        {
            const video::S3DVertex& v = quads[q].corner[i];
            const ExpectedQuad& e = expected[q];
            const bool same = v.Pos == e.corner[i] && v.Normal == e.normal &&
                              v.Color.color == (i < 2 ? e.upper : e.lower);
            EXPECT_TRUE(same) << "quad " << q << " corner " << i << ": " << describe(v);
        }
}

const vector3df kUp(0, 1, 0), kToFront(0, 0, -1), kToBack(0, 0, 1), kToLeft(-1, 0, 0),
    kToRight(1, 0, 0);

// Palette colour (200, 100, 50) and its two side shades.
const u32 kOrange = 0xFFC86432;
const u32 kOrangeFront = 0xFFB45A2D;  // 0.9 of the way from black
const u32 kOrangeSide = 0xFF8C4623;   // 0.7 of the way from black

TEST(GreedyMesherExact, SingleCellGivesFiveUnitQuadsAndNoBottom)
{
    TinyVolume volume(1, 1, 1, 1);
    volume.palette[0] = video::SColor(kOrange);
    volume.set(0, 0, 0, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, kAllFaces | FACE_BOTTOM, out);

    EXPECT_EQ(out.primitiveCount, 10u);
    EXPECT_EQ(out.vertexCount, 20u);
    const f32 h = 0.5f;
    expectQuads(out, {
        {kUp, {{-h, h, -h}, {h, h, -h}, {-h, h, h}, {h, h, h}}, kOrange, kOrange},
        {kToFront, {{-h, h, -h}, {h, h, -h}, {-h, -h, -h}, {h, -h, -h}}, kOrangeFront, kOrangeFront},
        {kToBack, {{-h, h, h}, {h, h, h}, {-h, -h, h}, {h, -h, h}}, kOrangeFront, kOrangeFront},
        {kToLeft, {{-h, h, -h}, {-h, h, h}, {-h, -h, -h}, {-h, -h, h}}, kOrangeSide, kOrangeSide},
        {kToRight, {{h, h, -h}, {h, h, h}, {h, -h, -h}, {h, -h, h}}, kOrangeSide, kOrangeSide},
    });
    const u32* index = static_cast<const u32*>(out.indexBuffer->pointer());
    const u32 expectedIndices[12] = {0, 2, 3, 0, 3, 1, 4, 7, 6, 4, 5, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(index[i], expectedIndices[i]) << "index " << i;
    // The mesher leaves the bounding box to addCube.
    EXPECT_EQ(out.boundingBox, core::aabbox3df());
}

TEST(GreedyMesherExact, TwoEqualCellsMergeAndHideTheFacesBetweenThem)
{
    TinyVolume volume(2, 1, 1, 1);
    volume.palette[0] = video::SColor(kOrange);
    volume.fill(0, 0, 0, 2, 1, 1, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, kAllFaces, out);
    const f32 h = 0.5f;
    expectQuads(out, {
        {kUp, {{-h, h, -h}, {1.5f, h, -h}, {-h, h, h}, {1.5f, h, h}}, kOrange, kOrange},
        {kToFront, {{-h, h, -h}, {1.5f, h, -h}, {-h, -h, -h}, {1.5f, -h, -h}}, kOrangeFront, kOrangeFront},
        {kToBack, {{-h, h, h}, {1.5f, h, h}, {-h, -h, h}, {1.5f, -h, h}}, kOrangeFront, kOrangeFront},
        {kToLeft, {{-h, h, -h}, {-h, h, h}, {-h, -h, -h}, {-h, -h, h}}, kOrangeSide, kOrangeSide},
        {kToRight, {{1.5f, h, -h}, {1.5f, h, h}, {1.5f, -h, -h}, {1.5f, -h, h}}, kOrangeSide, kOrangeSide},
    });
}

TEST(GreedyMesherExact, TwoDifferentCellsKeepTheirOwnTopFrontAndBackQuads)
{
    TinyVolume volume(2, 1, 1, 2);
    volume.set(0, 0, 0, 1).set(1, 0, 0, 2);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, kAllFaces, out);
    expectWellFormed(out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    // Top, top, front, front, back, back, left, right: left to right within
    // each direction, each in its own value's colour.
    const u32 faces[8] = {FACE_TOP, FACE_TOP, FACE_FRONT, FACE_FRONT, FACE_BACK, FACE_BACK,
                          FACE_LEFT, FACE_RIGHT};
    const f32 leftEdge[8] = {-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 1.5f};
    const s32 value[8] = {1, 2, 1, 2, 1, 2, 1, 2};
    ASSERT_EQ(quads.size(), 8u);
    for (int q = 0; q < 8; ++q)
    {
        EXPECT_EQ(faceOfNormal(quads[q].corner[0].Normal), faces[q]) << "quad " << q;
        EXPECT_EQ(quads[q].corner[0].Pos.X, leftEdge[q]) << "quad " << q;
        const video::SColor base = volume.palette[value[q] - 1];
        const f32 shade = faces[q] == FACE_TOP ? 1.0f : faces[q] & (FACE_LEFT | FACE_RIGHT) ? 0.7f : 0.9f;
        EXPECT_EQ(quads[q].corner[0].Color, base.getInterpolated(video::SColor(0xFF000000), shade))
            << "quad " << q;
    }
}

TEST(GreedyMesherExact, ColumnOfThreeGivesOneTopAndOneQuadPerSide)
{
    TinyVolume volume(1, 3, 1, 1);
    volume.palette[0] = video::SColor(kOrange);
    volume.fill(0, 0, 0, 1, 3, 1, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, kAllFaces, out);
    const f32 h = 0.5f;
    expectQuads(out, {
        {kUp, {{-h, 2.5f, -h}, {h, 2.5f, -h}, {-h, 2.5f, h}, {h, 2.5f, h}}, kOrange, kOrange},
        {kToFront, {{-h, 2.5f, -h}, {h, 2.5f, -h}, {-h, -h, -h}, {h, -h, -h}}, kOrangeFront, kOrangeFront},
        {kToBack, {{-h, 2.5f, h}, {h, 2.5f, h}, {-h, -h, h}, {h, -h, h}}, kOrangeFront, kOrangeFront},
        {kToLeft, {{-h, 2.5f, -h}, {-h, 2.5f, h}, {-h, -h, -h}, {-h, -h, h}}, kOrangeSide, kOrangeSide},
        {kToRight, {{h, 2.5f, -h}, {h, 2.5f, h}, {h, -h, -h}, {h, -h, h}}, kOrangeSide, kOrangeSide},
    });
}

TEST(GreedyMesherExact, HeightShadingDarkensTopsByLayerAndSidesByTheirEdges)
{
    TinyVolume volume(1, 3, 1, 1);
    volume.palette[0] = video::SColor(0xFF808080);
    volume.fill(0, 0, 0, 1, 3, 1, 1);
    CubeMeshBuilder builder;
    builder.heightShading = true;
    CubeMeshBuffer out;
    mesh(builder, volume, vector3di(0, 0, 0), vector3df(0, 4, 0), volume.size(), kAllFaces, out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 5u);
    // Top: layer 4 + 2 gives 0.4375. Sides: base 0x73 (front, back) or 0x5A
    // (left, right), upper edge 4 + 3 gives 0.46875, lower edge 4 gives 0.375.
    const u32 upper[5] = {0xFF383838, 0xFF363636, 0xFF363636, 0xFF2A2A2A, 0xFF2A2A2A};
    const u32 lower[5] = {0xFF383838, 0xFF2B2B2B, 0xFF2B2B2B, 0xFF222222, 0xFF222222};
    for (int q = 0; q < 5; ++q)
    {
        EXPECT_EQ(quads[q].corner[0].Color.color, upper[q]) << "quad " << q;
        EXPECT_EQ(quads[q].corner[1].Color.color, upper[q]) << "quad " << q;
        EXPECT_EQ(quads[q].corner[2].Color.color, lower[q]) << "quad " << q;
        EXPECT_EQ(quads[q].corner[3].Color.color, lower[q]) << "quad " << q;
    }
}

// A terrain 16 layers high shades a face at a quarter of its height as the
// usual 64 layers shade a face at a quarter of theirs: the ramp spreads over
// the shading height, so a low terrain is not left in the dark half of it.
TEST(GreedyMesherExact, HeightShadingSpreadsOverTheShadingHeight)
{
    TinyVolume volume(1, 1, 1, 1);
    volume.palette[0] = video::SColor(0xFF808080);
    volume.set(0, 0, 0, 1);
    struct Case
    {
        s32 shadingHeight;
        f32 worldY;
    };
    const Case cases[2] = {{16, 1.5f}, {64, 6.0f}};
    std::vector<MeshQuad> quads[2];
    for (int c = 0; c < 2; ++c)
    {
        CubeMeshBuilder builder;
        builder.heightShading = true;
        builder.shadingHeight = cases[c].shadingHeight;
        CubeMeshBuffer out;
        mesh(builder, volume, vector3di(0, 0, 0), vector3df(0, cases[c].worldY, 0), volume.size(),
             FACE_TOP | FACE_FRONT, out);
        quads[c] = quadsOf(out);
        ASSERT_EQ(quads[c].size(), 2u);
    }
    // Top at 6 / 32 + 0.25, as in the usual shading; the front's lower edge
    // at the same share of the height.
    EXPECT_EQ(quads[1][0].corner[0].Color.color, 0xFF383838u);
    EXPECT_EQ(quads[0][0].corner[0].Color.color, quads[1][0].corner[0].Color.color);
    EXPECT_EQ(quads[0][1].corner[2].Color.color, quads[1][1].corner[2].Color.color);
    EXPECT_EQ(CubeMeshBuilder().shadingHeight, 64);
}

TEST(GreedyMesherExact, CentredMovesTheFirstCellBackByHalfTheRegion)
{
    TinyVolume volume(15, 10, 7, 1);
    volume.set(0, 0, 0, 1);
    CubeMeshBuilder builder;
    builder.centred = true;
    CubeMeshBuffer out;
    meshWhole(builder, volume, FACE_TOP, out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 1u);
    // First cell centred at (-7.5, -5, -3.5).
    EXPECT_EQ(quads[0].corner[0].Pos, vector3df(-8.0f, -4.5f, -4.0f));
    EXPECT_EQ(quads[0].corner[3].Pos, vector3df(-7.0f, -4.5f, -3.0f));
    EXPECT_TRUE(builder.centred);  // a setting that stays, unlike keepFrontSlice
}

TEST(GreedyMesherExact, CubeSizeSetsTheFaceOffsetButNotTheCellSpacing)
{
    TinyVolume volume(2, 1, 1, 1);
    volume.fill(0, 0, 0, 2, 1, 1, 1);
    CubeMeshBuilder builder;
    builder.cubeSize = 0.5f;
    CubeMeshBuffer out;
    meshWhole(builder, volume, FACE_TOP, out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].corner[0].Pos, vector3df(-0.25f, 0.25f, -0.25f));
    EXPECT_EQ(quads[0].corner[3].Pos, vector3df(1.25f, 0.25f, 0.25f));
}

// A region whose first z slice lies against solid cells of the volume.
struct FrontSliceCase
{
    const char* name;
    bool keepFrontSlice;
    s32 readZ;           // the region starts at this z of a solid 1 by 1 by 4 column
    s32 depth;
    size_t frontQuads;
};

void PrintTo(const FrontSliceCase& c, std::ostream* os) { *os << c.name; }

class GreedyMesherFrontSlice : public ::testing::TestWithParam<FrontSliceCase> {};

TEST_P(GreedyMesherFrontSlice, KeepsTheFirstSliceOnlyWhenAskedAndForOneCall)
{
    const FrontSliceCase& c = GetParam();
    TinyVolume volume(1, 1, 4, 1);
    volume.fill(0, 0, 0, 1, 1, 4, 1);
    CubeMeshBuilder builder;
    builder.keepFrontSlice = c.keepFrontSlice;
    CubeMeshBuffer out;
    mesh(builder, volume, vector3di(0, 0, c.readZ), vector3df(0, 0, 0), vector3di(1, 1, c.depth),
         FACE_FRONT, out);
    EXPECT_EQ(quadsOf(out).size(), c.frontQuads);
    if (c.frontQuads > 0)
    {
        EXPECT_EQ(quadsOf(out)[0].corner[0].Pos.Z, -0.5f);  // the region's first slice
    }
    EXPECT_FALSE(builder.keepFrontSlice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GreedyMesherFrontSlice,
    ::testing::Values(FrontSliceCase{"HiddenByTheLayerInFront", false, 2, 2, 0},
                      FrontSliceCase{"KeptWhenAsked", true, 2, 2, 1},
                      FrontSliceCase{"OnlyTheFirstSliceIsKept", true, 1, 3, 1},
                      FrontSliceCase{"TheVolumesFrontEdgeShowsAnyway", false, 0, 4, 1}),
    [](const ::testing::TestParamInfo<FrontSliceCase>& info) { return info.param.name; });

TEST(GreedyMesherExact, EdgeTestsUseEachAxisOwnSize)
{
    // 2 wide and 4 deep: cell (1, 0, 0) is in the last x column, and the
    // cell one row further on, (0, 0, 1), is solid.
    TinyVolume volume(2, 1, 4, 1);
    volume.set(1, 0, 0, 1).set(0, 0, 1, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, FACE_RIGHT, out);
    std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].corner[0].Pos, vector3df(0.5f, 0.5f, 0.5f));   // (0, 0, 1): slice x 0
    EXPECT_EQ(quads[1].corner[0].Pos, vector3df(1.5f, 0.5f, -0.5f));  // (1, 0, 0): slice x 1

    // A solid neighbour at x + 1 hides the face.
    volume.set(1, 0, 1, 1);
    CubeMeshBuffer hidden;
    meshWhole(builder, volume, FACE_RIGHT, hidden);
    quads = quadsOf(hidden);
    ASSERT_EQ(quads.size(), 1u);  // slice x 1: (1, 0, 0) and (1, 0, 1) merged
    EXPECT_EQ(quads[0].corner[0].Pos, vector3df(1.5f, 0.5f, -0.5f));
    EXPECT_EQ(quads[0].corner[1].Pos, vector3df(1.5f, 0.5f, 1.5f));
}

TEST(GreedyMesherExact, NeighboursOutsideTheRegionHideFaces)
{
    // A row of four; meshing its halves as two regions shows no face where
    // they meet, as meshing the row whole does.
    TinyVolume volume(4, 1, 1, 1);
    volume.fill(0, 0, 0, 4, 1, 1, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    mesh(builder, volume, vector3di(0, 0, 0), vector3df(0, 0, 0), vector3di(2, 1, 1),
         FACE_LEFT | FACE_RIGHT, out);
    mesh(builder, volume, vector3di(2, 0, 0), vector3df(2, 0, 0), vector3di(2, 1, 1),
         FACE_LEFT | FACE_RIGHT, out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].corner[0].Pos.X, -0.5f);
    EXPECT_EQ(quads[1].corner[0].Pos.X, 3.5f);
}

TEST(GreedyMesherExact, NothingVisibleAppendsNothing)
{
    TinyVolume volume(3, 3, 3, 1);
    volume.fill(0, 0, 0, 3, 3, 3, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    builder.addCube(0, 0, 0, video::SColor(0xFF123456), out, FACE_TOP);
    // The buried middle cell, and an empty region outside the block's faces.
    mesh(builder, volume, vector3di(1, 1, 1), vector3df(0, 0, 0), vector3di(1, 1, 1), kAllFaces, out);
    TinyVolume empty(3, 3, 3, 1);
    meshWhole(builder, empty, kAllFaces, out);
    meshWhole(builder, volume, FACE_BOTTOM, out);
    EXPECT_EQ(out.vertexCount, 4u);
    EXPECT_EQ(out.primitiveCount, 2u);
    expectWellFormed(out);
}

// A floor, a step on it and a slab above a gap: the bottoms are the
// floor's underside at the volume's edge and the slab's over the gap; the
// step's lies on the floor. A region that starts at the step finds the
// floor below it outside the region and hides the step's bottom all the
// same. The tables and the row-by-row meshing give the very same quads.
TEST(GreedyMesherExact, BottomsFaceDownOnlyWhereTheCellBelowIsEmpty)
{
    TinyVolume volume(4, 5, 3, 1);
    volume.palette[0] = video::SColor(kOrange);
    volume.fill(0, 0, 0, 4, 1, 3, 1);
    volume.fill(0, 1, 0, 2, 2, 3, 1);
    volume.fill(0, 3, 0, 4, 4, 3, 1);
    struct Case
    {
        const char* what;
        s32 firstLayer;
        std::vector<f32> bottomHeights;
    };
    const Case cases[] = {{"whole volume", 0, {-0.5f, 2.5f}}, {"from the step up", 1, {2.5f}}};
    const video::SColor shade = video::SColor(kOrange).getInterpolated(video::SColor(0xFF000000), 0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CubeMeshBuffer fromTables, byRows;
        CubeMeshBuilder tables, rows;
        rows.scratch.tableLimit = 0;
        const vector3di read(0, c.firstLayer, 0), region(4, 5 - c.firstLayer, 3);
        const vector3df world(0, f32(c.firstLayer), 0);
        mesh(tables, volume, read, world, region, FACE_UNDERSIDE, fromTables);
        mesh(rows, volume, read, world, region, FACE_UNDERSIDE, byRows);
        expectWellFormed(fromTables);
        const std::vector<MeshQuad> quads = quadsOf(fromTables), rowQuads = quadsOf(byRows);
        ASSERT_EQ(quads.size(), c.bottomHeights.size());
        ASSERT_EQ(rowQuads.size(), quads.size());
        for (size_t i = 0; i < quads.size(); ++i)
        {
            EXPECT_EQ(quads[i].corner[0].Normal, vector3df(0, -1, 0));
            EXPECT_EQ(quads[i].corner[0].Pos, vector3df(-0.5f, c.bottomHeights[i], -0.5f));
            EXPECT_EQ(quads[i].corner[3].Pos, vector3df(3.5f, c.bottomHeights[i], 2.5f));
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_EQ(quads[i].corner[k].Color, shade);
                EXPECT_TRUE(quads[i].corner[k] == rowQuads[i].corner[k]) << "quad " << i;
            }
        }
    }
}

TEST(GreedyMesherExact, AppendsAfterWhatTheMeshHolds)
{
    TinyVolume volume(1, 1, 1, 1);
    volume.set(0, 0, 0, 1);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, FACE_TOP, out);
    meshWhole(builder, volume, FACE_TOP, out);
    expectWellFormed(out);
    const u32* index = static_cast<const u32*>(out.indexBuffer->pointer());
    EXPECT_EQ(index[6], 4u);
    EXPECT_EQ(index[11], 5u);
}

TEST(GreedyMesherLimits, ValuesAbovePaletteSizeAreWhiteAndValuesAbove31KeepTheirColour)
{
    TinyVolume volume(3, 1, 1, 200);
    volume.set(0, 0, 0, 200).set(1, 0, 0, 201).set(2, 0, 0, 255);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, FACE_TOP, out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].corner[0].Color, volume.palette[199]);
    EXPECT_EQ(quads[1].corner[0].Color.color, 0xFFFFFFFFu);
    EXPECT_EQ(quads[2].corner[0].Color.color, 0xFFFFFFFFu);

    // No palette at all: everything white, nothing read.
    CubeMeshBuffer noPalette;
    builder.addVolume(vector3df(0, 0, 0), vector3df(0, 0, 0), volume.size(), volume.size(),
                      volume.cells.data(), nullptr, noPalette, FACE_TOP, 0);
    ASSERT_EQ(quadsOf(noPalette).size(), 3u);
    for (const MeshQuad& q : quadsOf(noPalette))
        EXPECT_EQ(q.corner[0].Color.color, 0xFFFFFFFFu);
}

// Shapes beyond what a 32-bit record and a 1024-cell table can hold.
struct LongShapeCase
{
    const char* name;
    vector3di size;  // a solid box of value 7 this big
    u32 face;
    vector3df farCorner;  // q3 of the single quad of that face
};

void PrintTo(const LongShapeCase& c, std::ostream* os) { *os << c.name; }

class GreedyMesherLongShapes : public ::testing::TestWithParam<LongShapeCase> {};

TEST_P(GreedyMesherLongShapes, StayOneQuad)
{
    const LongShapeCase& c = GetParam();
    TinyVolume volume(c.size.X, c.size.Y, c.size.Z);
    volume.fill(0, 0, 0, c.size.X, c.size.Y, c.size.Z, 7);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, c.face, out);
    expectWellFormed(out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 1u);
    // Every one of these quads starts at the top of the box's first column.
    EXPECT_EQ(quads[0].corner[0].Pos, vector3df(-0.5f, c.size.Y - 0.5f, -0.5f));
    EXPECT_EQ(quads[0].corner[3].Pos, c.farCorner);
    EXPECT_EQ(quads[0].corner[0].Color,
              c.face == FACE_TOP ? volume.palette[6]
                                 : volume.palette[6].getInterpolated(video::SColor(0xFF000000),
                                                                     c.face == FACE_FRONT ? 0.9f : 0.7f));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GreedyMesherLongShapes,
    ::testing::Values(
        LongShapeCase{"RunOf40", {40, 1, 1}, FACE_TOP, {39.5f, 0.5f, 0.5f}},
        LongShapeCase{"RunOf300", {300, 1, 1}, FACE_TOP, {299.5f, 0.5f, 0.5f}},
        LongShapeCase{"StackOf70", {1, 70, 1}, FACE_FRONT, {0.5f, -0.5f, -0.5f}},
        LongShapeCase{"SideStackOf100", {1, 100, 1}, FACE_LEFT, {-0.5f, -0.5f, 0.5f}},
        LongShapeCase{"SliceOf2304Cells", {48, 1, 48}, FACE_TOP, {47.5f, 0.5f, 47.5f}},
        LongShapeCase{"RowsLongerThanOneWord", {130, 2, 3}, FACE_TOP, {129.5f, 1.5f, 2.5f}}),
    [](const ::testing::TestParamInfo<LongShapeCase>& info) { return info.param.name; });

TEST(GreedyMesherLimits, RegionBeyondTheVolumeMeshesOnlyItsCells)
{
    const TinyVolume volume = randomVolume(11, 5, 4, 6, 3, 0.6);
    CubeMeshBuilder builder;
    CubeMeshBuffer clipped, inside;
    // Two cells before the volume on every axis and more beyond it; with
    // keepFrontSlice, whose first slice lies outside and so keeps nothing.
    builder.keepFrontSlice = true;
    mesh(builder, volume, vector3di(-2, -2, -2), vector3df(10, 20, 30), vector3di(12, 9, 11),
         kAllFaces, clipped);
    mesh(builder, volume, vector3di(0, 0, 0), vector3df(12, 22, 32), volume.size(), kAllFaces, inside);
    expectSameMesh(clipped, inside);
    EXPECT_GT(inside.vertexCount, 0u);

    CubeMeshBuffer none;
    mesh(builder, volume, vector3di(5, 0, 0), vector3df(0, 0, 0), vector3di(3, 3, 3), kAllFaces, none);
    mesh(builder, volume, vector3di(-3, 0, 0), vector3df(0, 0, 0), vector3di(3, 3, 3), kAllFaces, none);
    builder.addVolume(vector3df(0, 0, 0), vector3df(0, 0, 0), volume.size(), volume.size(), nullptr,
                      volume.palette.data(), none, kAllFaces,
                      s32(volume.palette.size()));
    EXPECT_EQ(none.vertexCount, 0u);
}

// Scratch memory: a region too large for the tables is meshed row by row
// in little memory, and tables grown for a large region are released.
TEST(GreedyMesherScratch, ThinHugeRegionMeshesInLittleMemory)
{
    // 2 million cells, one cell wide: the tables would take 19 MB.
    const s32 length = 1 << 18;
    TinyVolume volume(1, 8, length, 3);
    const vector3di cellsAt[3] = {{0, 0, 0}, {0, 7, 200000}, {0, 3, length - 1}};
    for (const vector3di& c : cellsAt)
        volume.set(c.X, c.Y, c.Z, 2);
    volume.fill(0, 0, 1000, 1, 8, 1010, 1);  // a solid block: one quad per face
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, kAllFaces, out);

    EXPECT_LE(builder.scratch.lastCallBytes, kKeptScratchBytes * 4);
    expectWellFormed(out);
    const std::vector<MeshQuad> quads = quadsOf(out);
    ASSERT_EQ(quads.size(), 4u * 5u);
    // Top quads come first, in layer order: the block's top, then the top
    // of the cell in the last layer.
    EXPECT_EQ(quads[0].corner[0].Pos, vector3df(-0.5f, 0.5f, -0.5f));
    EXPECT_EQ(quads[1].corner[0].Pos, vector3df(-0.5f, 3.5f, length - 1.5f));
    EXPECT_EQ(quads[2].corner[0].Pos, vector3df(-0.5f, 7.5f, 999.5f));
    EXPECT_EQ(quads[2].corner[3].Pos, vector3df(0.5f, 7.5f, 1009.5f));
    EXPECT_EQ(quads[3].corner[0].Pos, vector3df(-0.5f, 7.5f, 199999.5f));
    // The last quad: the right face of the cell in the top row.
    EXPECT_EQ(quads.back().corner[3].Pos, vector3df(0.5f, 6.5f, 200000.5f));
    EXPECT_EQ(faceOfNormal(quads.back().corner[0].Normal), u32(FACE_RIGHT));
}

TEST(GreedyMesherScratch, TablesOfALargeRegionAreReleasedAfterTheCall)
{
    // Tables of about 1.5 MB, more than are kept, for a slab of one value:
    // one quad per face.
    TinyVolume volume(320, 8, 320, 3);
    volume.fill(0, 0, 0, 320, 4, 320, 2);
    CubeMeshBuilder builder;
    CubeMeshBuffer out;
    meshWhole(builder, volume, kAllFaces, out);
    EXPECT_GT(builder.scratch.lastCallBytes, kKeptScratchBytes);
    EXPECT_LE(builder.scratch.lastCallBytes, kMesherTableLimit);
    EXPECT_LE(builder.scratch.heldBytes(), kKeptScratchBytes * 5);
    EXPECT_GE(builder.scratch.sliceMask.capacity, 1024u);  // still ready for the next call
    ASSERT_EQ(quadsOf(out).size(), 5u);
    EXPECT_EQ(quadsOf(out)[0].corner[3].Pos, vector3df(319.5f, 3.5f, 319.5f));

    // A small region afterwards keeps its tables.
    CubeMeshBuffer small;
    mesh(builder, volume, vector3di(0, 0, 0), vector3df(0, 0, 0), vector3di(16, 16, 16), kAllFaces,
         small);
    EXPECT_EQ(builder.scratch.heldBytes(), builder.scratch.lastCallBytes);
}

// Every builder meshes in tables of its own: what one holds or releases
// leaves another's alone, and two builders meshing at once on two threads
// give what each gives alone.
TEST(GreedyMesherScratch, BuildersShareNoScratch)
{
    TinyVolume slab(320, 8, 320, 3);
    slab.fill(0, 0, 0, 320, 4, 320, 2);
    CubeMeshBuilder large, idle;
    CubeMeshBuffer out;
    meshWhole(large, slab, kAllFaces, out);
    EXPECT_GT(large.scratch.lastCallBytes, kKeptScratchBytes);
    EXPECT_EQ(idle.scratch.heldBytes(), 0u);
    EXPECT_EQ(idle.scratch.lastCallBytes, 0u);

    const TinyVolume volumes[2] = {randomVolume(11, 40, 24, 40, 6, 0.4),
                                   randomVolume(12, 33, 30, 37, 9, 0.6)};
    CubeMeshBuffer alone[2];
    for (int i = 0; i < 2; ++i)
    {
        CubeMeshBuilder builder;
        builder.heightShading = true;
        meshWhole(builder, volumes[i], kAllFaces, alone[i]);
    }
    CubeMeshBuilder builders[2];
    CubeMeshBuffer together[2];
    auto meshAgainAndAgain = [&](int i) {
        builders[i].heightShading = true;
        for (int round = 0; round < 20; ++round)
        {
            together[i].clear();
            meshWhole(builders[i], volumes[i], kAllFaces, together[i]);
        }
    };
    std::thread other(meshAgainAndAgain, 1);
    meshAgainAndAgain(0);
    other.join();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        expectSameMesh(together[i], alone[i]);
    }
}

TEST(GreedyMesherSlices, AddSliceOnItsOwnGivesTheSlicesOfAddVolume)
{
    const TinyVolume volume = randomVolume(5, 6, 5, 7, 4, 0.5);
    const vector3df read(1, 0, 2), world(-3, 1, 2);
    const vector3di region(4, 5, 4);
    CubeMeshBuilder builder;
    CubeMeshBuffer whole, sliced;
    builder.addVolume(read, world, region, volume.size(), volume.cells.data(), volume.palette.data(),
                      whole, kAllFaces, s32(volume.palette.size()));
    for (CubeFace face : {FACE_TOP, FACE_FRONT, FACE_BACK, FACE_LEFT, FACE_RIGHT})
    {
        const s32 slices = face == FACE_TOP                           ? region.Y
                           : face == FACE_FRONT || face == FACE_BACK ? region.Z
                                                                     : region.X;
        for (s32 s = 0; s < slices; ++s)
            builder.addSlice(read, world, region, volume.size(), volume.cells.data(),
                             volume.palette.data(), sliced, face, s, s32(volume.palette.size()));
    }
    expectSameMesh(sliced, whole);
}

TEST(GreedyMesherShading, RememberedBlendsAreTheEnginesForEveryPair)
{
    // An empty slot must not pass for the pair (0, 0).
    BlendMemory blends;
    EXPECT_EQ(blends.towardBlack(video::SColor(0), 0.0f).color, 0xFF000000u);
    // Far more pairs than the memory has slots, each asked for twice in
    // between others, so pairs share slots and replace each other: pairs
    // of many colours, and one colour with many blends.
    std::mt19937 random(3);
    std::vector<std::pair<video::SColor, f32>> pairs;
    for (int i = 0; i < 4096; ++i)
        pairs.push_back({video::SColor(0xFF8040C0), f32(i) / 4096.0f});
    for (int i = 0; i < 5000; ++i)
    {
        const video::SColor colour(random());
        const f32 d = i % 3 == 0 ? 0.9f : i % 3 == 1 ? 0.7f : f32(random() % 64) * 0.03125f + 0.25f;
        pairs.push_back({colour, d});
        pairs.push_back({colour, i % 2 ? 0.9f : 0.7f});  // the same colour, another d
    }
    for (int round = 0; round < 2; ++round)
        for (const auto& p : pairs)
            ASSERT_EQ(blends.towardBlack(p.first, p.second),
                      p.first.getInterpolated(video::SColor(0xFF000000), p.second))
                << std::hex << p.first.color << " " << p.second;
}

// ---------------------------------------------------------------------------
// Random volumes: the mesh equals the plain three-pass mesher's, vertex for
// vertex, and covers every visible face of every cell exactly once with a
// quad of the cell's colour, and no hidden face.

struct RandomCase
{
    const char* name;
    vector3di size;
    u32 maxValue;
    double solidShare;
    int volumes;  // seeds 1 to volumes
    // The whole volume, never a part of it, and only the exact comparison
    // from the tables: the smaller volumes check the coverage and the
    // meshing row by row, which would take long here.
    bool largeScene = false;
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

// The faces a brute-force look at every cell finds: (face, x, y, z) in
// volume cells, with the cell's value.
std::map<std::tuple<u32, s32, s32, s32>, u32> visibleFaces(const TinyVolume& volume, vector3di read,
                                                           vector3di region, u32 faces,
                                                           bool keepFrontSlice)
{
    std::map<std::tuple<u32, s32, s32, s32>, u32> visible;
    const struct { u32 face; vector3di step; } directions[5] = {
        {FACE_TOP, {0, 1, 0}}, {FACE_FRONT, {0, 0, -1}}, {FACE_BACK, {0, 0, 1}},
        {FACE_LEFT, {-1, 0, 0}}, {FACE_RIGHT, {1, 0, 0}}};
    for (s32 y = read.Y; y < read.Y + region.Y; ++y)
        for (s32 z = read.Z; z < read.Z + region.Z; ++z)
            for (s32 x = read.X; x < read.X + region.X; ++x)
            {
                const u32 value = volume.at(x, y, z);
                if (value == 0)
                    continue;
                for (const auto& d : directions)
                {
                    if (!(faces & d.face))
                        continue;
                    const bool kept = d.face == FACE_FRONT && keepFrontSlice && z == read.Z;
                    if (kept || volume.atOrEmpty(x + d.step.X, y + d.step.Y, z + d.step.Z) == 0)
                        visible[{d.face, x, y, z}] = value;
                }
            }
    return visible;
}

// The cells a quad of a mesh built with cubeSize 1 and world origin at
// the region's first cell covers, in volume cells.
std::vector<vector3di> coveredCells(const MeshQuad& q, vector3di read)
{
    const u32 face = faceOfNormal(q.corner[0].Normal);
    // Cell centres of the first and the last cell: q0 and q3 pulled half a
    // cell inward along the face and half a cell back behind it.
    vector3df a = q.corner[0].Pos, b = q.corner[3].Pos;
    vector3df lo(std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z));
    vector3df hi(std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z));
    lo += vector3df(0.5f);
    hi -= vector3df(0.5f);
    const vector3df out = q.corner[0].Normal * 0.5f;
    if (face & (FACE_TOP)) { lo.Y = hi.Y = a.Y - out.Y; }
    if (face & (FACE_FRONT | FACE_BACK)) { lo.Z = hi.Z = a.Z - out.Z; }
    if (face & (FACE_LEFT | FACE_RIGHT)) { lo.X = hi.X = a.X - out.X; }
    std::vector<vector3di> cells;
    for (s32 y = s32(lo.Y); y <= s32(hi.Y); ++y)
        for (s32 z = s32(lo.Z); z <= s32(hi.Z); ++z)
            for (s32 x = s32(lo.X); x <= s32(hi.X); ++x)
                cells.push_back(vector3di(x, y, z) + read);
    return cells;
}

class GreedyMesherRandom : public ::testing::TestWithParam<RandomCase> {};

TEST_P(GreedyMesherRandom, MatchesThePlainMesherAndCoversEveryVisibleFaceOnce)
{
    const RandomCase& c = GetParam();
    for (int seed = 1; seed <= c.volumes; ++seed)
    {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const TinyVolume volume =
            randomVolume(u32(seed), c.size.X, c.size.Y, c.size.Z, c.maxValue, c.solidShare);
        std::mt19937 random(u32(seed) * 7919u);
        auto pick = [&](s32 lo, s32 hi) { return std::uniform_int_distribution<s32>(lo, hi)(random); };

        // A random region inside the volume, or the whole volume.
        vector3di read(0, 0, 0), region = volume.size();
        if (seed % 3 != 0 && !c.largeScene)
        {
            read.set(pick(0, c.size.X - 1), pick(0, c.size.Y - 1), pick(0, c.size.Z - 1));
            region.set(pick(1, c.size.X - read.X), pick(1, c.size.Y - read.Y), pick(1, c.size.Z - read.Z));
        }
        const u32 faces = seed % 2 ? kAllFaces : kTerrainFaces;
        const bool keepFront = seed % 4 == 1;

        // Exact output against the plain mesher, with all settings in play,
        // from the tables and row by row.
        for (const size_t tableLimit : {kMesherTableLimit, size_t(0)})
        {
            if (tableLimit == 0 && c.largeScene)
                continue;
            SCOPED_TRACE(tableLimit == 0 ? "row by row" : "from the tables");
            ReferenceSettings settings;
            settings.cubeSize = seed % 5 == 0 ? 0.75f : 1.0f;
            settings.centred = seed % 3 == 1;
            settings.keepFrontSlice = keepFront;
            settings.heightShading = seed % 2 == 0;
            const vector3df world(f32(pick(-40, 40)), f32(pick(-40, 40)), f32(pick(-40, 40)));
            CubeMeshBuilder builder;
            builder.scratch.tableLimit = tableLimit;
            builder.cubeSize = settings.cubeSize;
            builder.centred = settings.centred;
            builder.keepFrontSlice = settings.keepFrontSlice;
            builder.heightShading = settings.heightShading;
            CubeMeshBuffer actual, expected;
            mesh(builder, volume, read, world, region, faces, actual);
            referenceAddVolume(settings, volume, read, world, region, faces, expected);
            expectWellFormed(actual);
            expectSameMesh(actual, expected);
            EXPECT_FALSE(builder.keepFrontSlice);
            if (::testing::Test::HasFailure())
                return;
        }

        if (c.largeScene)
            continue;

        // Coverage against the brute-force face list.
        CubeMeshBuilder builder;
        builder.keepFrontSlice = keepFront;
        CubeMeshBuffer out;
        mesh(builder, volume, read, vector3df(0, 0, 0), region, faces, out);
        std::map<video::SColor, u32> valueOfColour[3];  // top, front and back, left and right
        for (u32 v = 1; v <= volume.palette.size(); ++v)
        {
            const video::SColor colour = volume.palette[v - 1];
            valueOfColour[0][colour] = v;
            valueOfColour[1][colour.getInterpolated(video::SColor(0xFF000000), 0.9f)] = v;
            valueOfColour[2][colour.getInterpolated(video::SColor(0xFF000000), 0.7f)] = v;
        }
        auto visible = visibleFaces(volume, read, region, faces, keepFront);
        const size_t visibleCount = visible.size();
        size_t covered = 0;
        for (const MeshQuad& q : quadsOf(out))
        {
            const u32 face = faceOfNormal(q.corner[0].Normal);
            const int kind = face == FACE_TOP ? 0 : face & (FACE_FRONT | FACE_BACK) ? 1 : 2;
            const auto found = valueOfColour[kind].find(q.corner[0].Color);
            ASSERT_NE(found, valueOfColour[kind].end()) << describe(q.corner[0]);
            for (const vector3di& cell : coveredCells(q, read))
            {
                const auto it = visible.find({face, cell.X, cell.Y, cell.Z});
                ASSERT_NE(it, visible.end()) << "face " << face << " of cell (" << cell.X << ", "
                                             << cell.Y << ", " << cell.Z << ") is hidden or covered twice";
                ASSERT_EQ(it->second, found->second) << "colour of face " << face << " of cell ("
                                                     << cell.X << ", " << cell.Y << ", " << cell.Z << ")";
                visible.erase(it);
                ++covered;
            }
        }
        EXPECT_EQ(covered, visibleCount) << visible.size() << " visible faces have no quad";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, GreedyMesherRandom,
    ::testing::Values(
        // Within 31 values, runs of 31, stacks of 63 and slices of 1024 cells.
        RandomCase{"SparseSmall", {6, 5, 7}, 3, 0.3, 60},
        RandomCase{"DenseFewValues", {12, 10, 9}, 2, 0.85, 60},
        RandomCase{"Solid", {10, 8, 12}, 1, 1.0, 9},
        RandomCase{"ManyValues", {9, 9, 9}, 31, 0.6, 30},
        RandomCase{"TerrainChunkSized", {16, 32, 16}, 2, 0.7, 12},
        // Beyond them: long runs, tall stacks, large slices, values to 255.
        RandomCase{"LongRunsAndStacks", {70, 70, 3}, 1, 0.995, 6},
        RandomCase{"LargeSlices", {48, 4, 48}, 2, 0.97, 6},
        RandomCase{"ValuesTo255", {10, 6, 10}, 255, 0.7, 12},
        RandomCase{"RowsOfSeveralWords", {150, 3, 140}, 1, 0.98, 4},
        // A whole imported scene's size, as the benchmarks mesh it: sparse,
        // and busy (three cells in twenty solid, over a million quads), the
        // second volume with height shading and the terrain's faces.
        RandomCase{"Scene128", {128, 128, 128}, 8, 0.05, 1, true},
        RandomCase{"BusyScene128", {128, 128, 128}, 8, 0.15, 2, true}),
    [](const ::testing::TestParamInfo<RandomCase>& info) { return info.param.name; });

} // namespace
