#include <gtest/gtest.h>

#include "NullDevice.h"
#include "SceneFixtures.h"
#include "VolumeBuilder.h"
#include "voxel/ChunkFaces.h"
#include "voxel/VoxelMapObject.h"

#include <vector>

using namespace irr;

namespace {

const u32 kAllSides = FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT;

struct ViewerCase
{
    const char* where;
    core::vector3df viewer;
    u32 faces;
};

// A chunk from (16, 0, 32) to (32, 32, 48) against viewers all round it.
TEST(ChunkFaces, ViewerSeesTheDirectionsWhosePlanesItStandsBeyond)
{
    const core::aabbox3df chunk(16, 0, 32, 32, 32, 48);
    const ViewerCase cases[] = {
        {"in front, above", {24, 80, -50}, FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT},
        {"behind, above", {24, 80, 150}, FACE_TOP | FACE_BACK | FACE_LEFT | FACE_RIGHT},
        {"left, above", {-60, 80, 40}, FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT},
        {"right, above", {120, 80, 40}, FACE_TOP | FACE_FRONT | FACE_BACK | FACE_RIGHT},
        {"front left corner", {0, 80, 0}, FACE_TOP | FACE_FRONT | FACE_LEFT},
        {"back right corner", {40, 80, 60}, FACE_TOP | FACE_BACK | FACE_RIGHT},
        {"above the middle", {24, 80, 40}, kAllSides},
        {"inside", {20, 10, 40}, kAllSides | FACE_UNDERSIDE},
        // On a plane of the box: the faces turned away from that side all
        // lie on or behind the viewer's plane, so none of them is seen.
        {"on the low x plane", {16, 80, 40}, FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT},
        {"on the high z plane", {24, 80, 48}, FACE_TOP | FACE_BACK | FACE_LEFT | FACE_RIGHT},
        // Below the top plane the bottoms of the box's cells can be seen.
        {"below the top", {24, 20, -50}, FACE_TOP | FACE_UNDERSIDE | FACE_FRONT | FACE_LEFT | FACE_RIGHT},
        {"on the top plane", {24, 32, -50}, FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT},
        {"level with the floor", {24, 0, -50}, FACE_UNDERSIDE | FACE_FRONT | FACE_LEFT | FACE_RIGHT},
        {"below the floor", {24, -5, -50}, FACE_UNDERSIDE | FACE_FRONT | FACE_LEFT | FACE_RIGHT},
    };
    for (const ViewerCase& c : cases)
        EXPECT_EQ(facesSeenFrom(chunk, c.viewer), c.faces) << c.where;
}

TEST(ChunkFaces, RestingFacesAreTopFrontAndTheSidesTowardTheMiddle)
{
    // Centre against the view's middle: within 8 cells both sides, else
    // the side that faces the middle.
    EXPECT_EQ(restingFaces(72, 65), u32(FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT));
    EXPECT_EQ(restingFaces(72, 64), u32(FACE_TOP | FACE_FRONT | FACE_LEFT));
    EXPECT_EQ(restingFaces(56, 64), u32(FACE_TOP | FACE_FRONT | FACE_RIGHT));
    EXPECT_EQ(restingFaces(56.5f, 64), u32(FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT));
}

std::vector<video::S3DVertex> verticesOf(const CubeMeshBuffer& mesh)
{
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(mesh.vertexBuffer->pointer());
    return std::vector<video::S3DVertex>(v, v + mesh.vertexCount);
}

class TurnedViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 256 by 32 by 256, solid below layer 8, and a pillar in the leaf
        // at (64, 0, 64) that shows every side a build asks for.
        fillFlatTerrain(map, 256, 32, 256, 8);
        fillBox(map, 70, 8, 70, 74, 20, 74, 1);
        map.buildTree();
        leaf = nullptr;
        for (VoxelMapObjectNode* each : terrainLeaves(map))
            if (each->originX == 64 && each->originY == 0 && each->originZ == 64)
                leaf = each;
    }

    void draw()
    {
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        map.root->drawVisible(null.driver, core::aabbox3df(0, 0, 0, 128, 64, 128));
        null.driver->endScene();
    }

    NullDevice null;
    VoxelMapObject map;
    VoxelMapObjectNode* leaf;
};

TEST_F(TurnedViewer, ChunksBuildTheFacesSeenFromTheViewerAndBackAtRestTheFixedOnes)
{
    ASSERT_NE(leaf, nullptr);
    draw();
    // The leaf's centre, 72, is 8 right of the window's middle.
    const u32 resting = FACE_TOP | FACE_FRONT | FACE_LEFT;
    ASSERT_EQ(leaf->faceMask, resting);
    const std::vector<video::S3DVertex> restingMesh = verticesOf(*leaf);
    const u32 restingTriangles = leaf->primitiveCount;

    // Behind the window, right of the pillar: its back and right faces.
    map.viewerMoved = true;
    map.viewer.set(140, 60, 200);
    draw();
    EXPECT_EQ(leaf->faceMask, u32(FACE_TOP | FACE_BACK | FACE_RIGHT));
    EXPECT_EQ(facesInMesh(*leaf), u32(FACE_TOP | FACE_BACK | FACE_RIGHT));

    // Straight above: every side, so the mesh grows.
    map.viewer.set(72, 200, 72);
    draw();
    EXPECT_EQ(facesInMesh(*leaf), kAllSides);
    EXPECT_GT(leaf->primitiveCount, restingTriangles);

    // At rest again: the very mesh of before.
    map.viewerMoved = false;
    draw();
    EXPECT_EQ(leaf->faceMask, resting);
    ASSERT_EQ(leaf->primitiveCount, restingTriangles);
    const std::vector<video::S3DVertex> again = verticesOf(*leaf);
    ASSERT_EQ(again.size(), restingMesh.size());
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_TRUE(again[i] == restingMesh[i]) << "vertex " << i;
}

TEST_F(TurnedViewer, ALowTurnedViewerSeesTheUndersideOfAnOverhangAndTheRestingCameraDoesNot)
{
    ASSERT_NE(leaf, nullptr);
    // A roof over the pillar, reaching out past it on every side.
    fillBox(map, 66, 20, 66, 78, 22, 78, 1);
    map.root->invalidateBox(core::aabbox3df(66, 20, 66, 78, 22, 78));
    draw();
    const u32 restingTriangles = leaf->primitiveCount;
    const std::vector<video::S3DVertex> restingMesh = verticesOf(*leaf);
    EXPECT_EQ(facesInMesh(*leaf) & FACE_UNDERSIDE, 0u);

    // In front of the roof, under its height and above the ground.
    map.viewerMoved = true;
    map.viewer.set(72, 14, 20);
    draw();
    EXPECT_EQ(leaf->faceMask, u32(FACE_TOP | FACE_UNDERSIDE | FACE_FRONT | FACE_LEFT | FACE_RIGHT));
    EXPECT_EQ(facesInMesh(*leaf), u32(FACE_TOP | FACE_UNDERSIDE | FACE_FRONT | FACE_LEFT | FACE_RIGHT));
    // The roof's underside, a ring round the pillar at y 19.5, and the
    // ground's at the terrain's lower edge: no bottom inside the ground.
    u32 roofBottomCorners = 0;
    for (const video::S3DVertex& v : verticesOf(*leaf))
        if (v.Normal.Y < -0.5f)
        {
            EXPECT_TRUE(v.Pos.Y == 19.5f || v.Pos.Y == -0.5f) << "a bottom at y " << v.Pos.Y;
            roofBottomCorners += v.Pos.Y == 19.5f ? 1 : 0;
        }
    EXPECT_GE(roofBottomCorners, 16u);  // no ring of less than four quads

    // Above the chunk's top no bottom can be seen.
    map.viewer.set(72, 40, 20);
    draw();
    EXPECT_EQ(facesInMesh(*leaf) & FACE_UNDERSIDE, 0u);

    // At rest again: the very mesh of before, without bottoms.
    map.viewerMoved = false;
    draw();
    ASSERT_EQ(leaf->primitiveCount, restingTriangles);
    const std::vector<video::S3DVertex> again = verticesOf(*leaf);
    ASSERT_EQ(again.size(), restingMesh.size());
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_TRUE(again[i] == restingMesh[i]) << "vertex " << i;
}

TEST_F(TurnedViewer, AViewerMovingAlongOneSideOnlyRebuildsTheChunksWhoseMaskChanged)
{
    ASSERT_NE(leaf, nullptr);
    map.viewerMoved = true;
    map.viewer.set(-50, 60, 72);
    draw();
    EXPECT_EQ(leaf->faceMask, u32(FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT));
    const u32 builtAtFirst = leaf->primitiveCount;
    VoxelMapObjectNode* far = nullptr;
    for (VoxelMapObjectNode* each : terrainLeaves(map))
        if (each->originX == 112 && each->originZ == 112 && each->originY == 0)
            far = each;
    ASSERT_NE(far, nullptr);
    const u32 farMask = far->faceMask;
    // Still left of every chunk in the window, now in front of the
    // pillar's leaf: it drops its backs, the far corner keeps its faces.
    map.viewer.set(-50, 60, 40);
    draw();
    EXPECT_EQ(far->faceMask, farMask);
    EXPECT_EQ(leaf->faceMask, u32(FACE_TOP | FACE_FRONT | FACE_LEFT));
    EXPECT_EQ(facesInMesh(*leaf), u32(FACE_TOP | FACE_FRONT | FACE_LEFT));
    EXPECT_NE(leaf->primitiveCount, builtAtFirst);
}

} // namespace
