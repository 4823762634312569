/*
 * Checks what addCube writes into a CubeMeshBuffer: vertices, indices, the two counts and the
 * bounding box. Each test builds cubes with a CubeMeshBuilder, then reads the mesh through quadsOf
 * or straight from the raw buffers where absolute index values matter. The box depends on what the
 * mesh held before the call: an empty mesh has its box replaced by the cube's, while one with
 * vertices has it extended.
 */
#include <gtest/gtest.h>

#include "VolumeBuilder.h"
#include "voxel/CubeMesh.h"

using namespace irr;
using core::vector3df;

namespace {

// The three colour channels differ, so a swapped or darkened channel shows up in a comparison.
const video::SColor kColour(0xFF336699);

// A face as the cube table gives it: corner signs of q0 to q3, the index
// order and the outward normal.
struct FaceTable
{
    u32 face;
    s32 corner[4][3];
    // Relative to the face's own four vertices, 0 to 3; the face's first vertex number must be
    // added before comparing with a mesh.
    u32 index[6];
    vector3df normal;
};

// Row order matters: with all faces requested, row f is expected at vertices f * 4 and indices f *
// 6.
const FaceTable kFaces[6] = {
    {FACE_TOP, {{-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}, {0, 2, 3, 0, 3, 1}, {0, 1, 0}},
    {FACE_BOTTOM, {{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}, {2, 0, 3, 3, 0, 1}, {0, -1, 0}},
    {FACE_FRONT, {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, {0, 1, 2, 1, 3, 2}, {0, 0, -1}},
    {FACE_BACK, {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}, {1, 0, 2, 3, 1, 2}, {0, 0, 1}},
    {FACE_LEFT, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, -1}, {-1, -1, 1}}, {1, 0, 3, 3, 0, 2}, {-1, 0, 0}},
    {FACE_RIGHT, {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}}, {0, 1, 3, 0, 3, 2}, {1, 0, 0}},
};

TEST(CubeMeshBuffer, StartsEmptyWithTheDefaultBoxAndClearKeepsTheBox)
{
    CubeMeshBuffer mesh;
    EXPECT_EQ(mesh.primitiveCount, 0u);
    EXPECT_EQ(mesh.vertexCount, 0u);
    // The casts of the index pointer to u32 in these tests depend on this type.
    EXPECT_EQ(mesh.indexBuffer->getType(), video::EIT_32BIT);
    EXPECT_EQ(mesh.vertexBuffer->getType(), video::EVT_STANDARD);
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(-1, -1, -1, 1, 1, 1));

    CubeMeshBuilder builder;
    builder.addCube(10, 20, 30, kColour, mesh, FACE_TOP | FACE_LEFT);
    // Copied before clear() so that the comparison below is with the box as the cube left it.
    const core::aabbox3df grown = mesh.boundingBox;
    mesh.clear();
    EXPECT_EQ(mesh.primitiveCount, 0u);
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.indexBuffer->size(), 0u);
    EXPECT_EQ(mesh.vertexBuffer->size(), 0u);
    EXPECT_EQ(mesh.boundingBox, grown);

    // Rebuilt into the same buffers, indices start at 0 again.
    builder.addCube(0, 0, 0, kColour, mesh, FACE_FRONT);
    const u32* index = static_cast<const u32*>(mesh.indexBuffer->pointer());
    EXPECT_EQ(index[0], 0u);
    EXPECT_EQ(index[5], 2u);
    // The kept box lay around (10, 20, 30). Had the new cube been merged into it, the maximum
    // would still be (10.5, 20.5, 30.5).
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(CubeMeshAddCube, TopFaceOfACubeAt10_20_30)
{
    CubeMeshBuilder builder;
    CubeMeshBuffer mesh;
    builder.addCube(10, 20, 30, kColour, mesh, FACE_TOP);
    // ASSERT stops the test here on a wrong count, so taking element 0 of the quads below is
    // valid.
    ASSERT_EQ(mesh.vertexCount, 4u);
    ASSERT_EQ(mesh.primitiveCount, 2u);
    const vector3df expected[4] = {{9.5f, 20.5f, 29.5f}, {10.5f, 20.5f, 29.5f},
                                   {9.5f, 20.5f, 30.5f}, {10.5f, 20.5f, 30.5f}};
    const MeshQuad q = quadsOf(mesh)[0];
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(q.corner[i].Pos, expected[i]) << i;
        EXPECT_EQ(q.corner[i].Normal, vector3df(0, 1, 0));
        EXPECT_EQ(q.corner[i].Color, kColour);
        EXPECT_EQ(q.corner[i].TCoords, core::vector2df(0, 0));
    }
    const u32 indices[6] = {0, 2, 3, 0, 3, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(q.index[i], indices[i]);
    // The box spans the whole cube, not just the face drawn: y starts at 19.5 although every
    // vertex is at 20.5.
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(9.5f, 19.5f, 29.5f, 10.5f, 20.5f, 30.5f));
}

TEST(CubeMeshAddCube, EveryFaceFollowsItsRowOfTheTableInTableOrder)
{
    CubeMeshBuilder builder;
    builder.cubeSize = 4;
    CubeMeshBuffer mesh;
    // Bits 1 and 128 are not faces and are ignored.
    builder.addCube(1, 2, 3, kColour, mesh, 0xFF);
    ASSERT_EQ(mesh.vertexCount, 24u);
    ASSERT_EQ(mesh.primitiveCount, 12u);
    ASSERT_EQ(mesh.indexBuffer->size(), 36u);
    const video::S3DVertex* v = mesh.vertexBuffer->pointer();
    const u32* index = static_cast<const u32*>(mesh.indexBuffer->pointer());
    for (int f = 0; f < 6; ++f)
    {
        const FaceTable& face = kFaces[f];
        for (int i = 0; i < 4; ++i)
        {
            const video::S3DVertex& vertex = v[f * 4 + i];
            // Half of cube size 4 is 2, so for x = 1 a corner sign of -1 gives -1 and a sign of 1
            // gives 3.
            const vector3df expected(1.0f + 2.0f * face.corner[i][0], 2.0f + 2.0f * face.corner[i][1],
                                     3.0f + 2.0f * face.corner[i][2]);
            EXPECT_EQ(vertex.Pos, expected) << "face " << f << " corner " << i;
            EXPECT_EQ(vertex.Normal, face.normal) << "face " << f;
            EXPECT_EQ(vertex.Color, kColour);  // side faces are not darkened
        }
        // For the front face, f = 2, the row 0, 1, 2, 1, 3, 2 becomes 8, 9, 10, 9, 11, 10.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(index[f * 6 + i], u32(f * 4) + face.index[i]) << "face " << f << " index " << i;
    }
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(-1, 0, 1, 3, 4, 5));
}

TEST(CubeMeshAddCube, AppendsAfterWhatTheMeshHoldsAndGrowsItsBox)
{
    CubeMeshBuilder builder;
    CubeMeshBuffer mesh;
    // A mesh of 5 triangles on 100 vertices, box (0, 0, 0) to (50, 50, 50).
    for (int i = 0; i < 100; ++i)
        mesh.vertexBuffer->push_back(video::S3DVertex());
    for (int i = 0; i < 15; ++i)
        mesh.indexBuffer->push_back(0);
    // The counts are fields separate from the buffers, so they are set by hand to match what was
    // pushed.
    mesh.vertexCount = 100;
    mesh.primitiveCount = 5;
    mesh.boundingBox = core::aabbox3df(0, 0, 0, 50, 50, 50);

    builder.addCube(10, 20, 30, kColour, mesh, FACE_TOP);
    EXPECT_EQ(mesh.vertexCount, 104u);
    EXPECT_EQ(mesh.primitiveCount, 7u);
    const u32* index = static_cast<const u32*>(mesh.indexBuffer->pointer());
    // The top row 0, 2, 3, 0, 3, 1 shifted by the 100 vertices already there.
    const u32 expected[6] = {100, 102, 103, 100, 103, 101};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(index[15 + i], expected[i]);
    // The cube reaches from (9.5, 19.5, 29.5) to (10.5, 20.5, 30.5), inside the box, so nothing
    // changes.
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(0, 0, 0, 50, 50, 50));

    builder.addCube(60, -1, 0, kColour, mesh, FACE_TOP);
    // This cube spans x 59.5 to 60.5, y -1.5 to -0.5 and z -0.5 to 0.5, so only the maximum x and
    // the minimum y and z move.
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(0, -1.5f, -0.5f, 60.5f, 50, 50));
}

TEST(CubeMeshAddCube, NoFacesStillResetsAndGrowsTheBox)
{
    CubeMeshBuilder builder;
    CubeMeshBuffer mesh;
    builder.addCube(5, 5, 5, kColour, mesh, 0);
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.indexBuffer->size(), 0u);
    // Merging with the default box would have left the minimum at -1.
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(4.5f, 4.5f, 4.5f, 5.5f, 5.5f, 5.5f));
    // The mesh is still empty, so the next cube resets the box again.
    builder.addCube(-5, -5, -5, kColour, mesh, 0);
    EXPECT_EQ(mesh.boundingBox, core::aabbox3df(-5.5f, -5.5f, -5.5f, -4.5f, -4.5f, -4.5f));
}

TEST(CubeMeshAddCube, BackdropCubeGivesWallsAtTheWindowEdges)
{
    CubeMeshBuilder builder;
    builder.cubeSize = 128;
    CubeMeshBuffer mesh;
    // Half of 128 is 64, so the cube spans x 0 to 128, y -32 to 96 and z -2 to 126.
    builder.addCube(64, 32, 62, video::SColor(0xFF000000), mesh, FACE_LEFT | FACE_RIGHT | FACE_BACK);
    const std::vector<MeshQuad> quads = quadsOf(mesh);
    ASSERT_EQ(quads.size(), 3u);
    // Quads follow the table order, back before left and right, whatever order the flags are
    // combined in.
    EXPECT_EQ(faceOfNormal(quads[0].corner[0].Normal), u32(FACE_BACK));
    EXPECT_EQ(faceOfNormal(quads[1].corner[0].Normal), u32(FACE_LEFT));
    EXPECT_EQ(faceOfNormal(quads[2].corner[0].Normal), u32(FACE_RIGHT));
    for (const video::S3DVertex& v : quads[0].corner)
        EXPECT_EQ(v.Pos.Z, 126.0f);
    for (const video::S3DVertex& v : quads[1].corner)
        EXPECT_EQ(v.Pos.X, 0.0f);
    for (const video::S3DVertex& v : quads[2].corner)
        EXPECT_EQ(v.Pos.X, 128.0f);
    for (const MeshQuad& q : quads)
    {
        EXPECT_EQ(q.corner[0].Pos.Y, 96.0f);  // upper vertices first
        EXPECT_EQ(q.corner[3].Pos.Y, -32.0f);
    }
}

} // namespace
