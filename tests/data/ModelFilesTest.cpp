// The eight model files as the program reads them.

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "GeneratedData.h"

namespace {

// How far the model reaches from its vertical axis: the mesh is centred on
// the middle of the volume, and each cell reaches half a cell past its centre.
double turningRadius(const VoxelObject& m)
{
    double farthest = 0.0;
    for (int y = 0; y < m.sizeY; ++y)
        for (int z = 0; z < m.sizeZ; ++z)
            for (int x = 0; x < m.sizeX; ++x)
                if (m.getVoxel(x, y, z) != 0)
                {
                    const double dx = std::fabs(x + 0.5 - m.sizeX * 0.5) + 0.5;
                    const double dz = std::fabs(z + 0.5 - m.sizeZ * 0.5) + 0.5;
                    farthest = std::max(farthest, std::sqrt(dx * dx + dz * dz));
                }
    return farthest;
}

class ModelFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(loadDataFile(kModelPaths[i].c_str(), models[i])) << kModelPaths[i];
    }

    VoxelObject models[8];
};

} // namespace

// A model is meshed whole, so it must fit the mesher's packing: runs of at
// most 31 cells, slices of at most 1024 cells, values 1 to 31 that all name
// a palette entry.
TEST_F(ModelFiles, KeepWithinTheMeshingLimits)
{
    for (int i = 0; i < 8; ++i)
    {
        const VoxelObject& m = models[i];
        SCOPED_TRACE(kModelPaths[i]);
        EXPECT_GE(m.sizeX, 1);
        EXPECT_GE(m.sizeY, 1);
        EXPECT_GE(m.sizeZ, 1);
        EXPECT_LE(m.sizeX, 31);
        EXPECT_LE(m.sizeY, 31);
        EXPECT_LE(m.sizeZ, 31);
        EXPECT_LE(m.sizeX * m.sizeZ, 1024);
        EXPECT_LE(m.sizeX * m.sizeY, 1024);
        EXPECT_LE(m.sizeZ * m.sizeY, 1024);
        ASSERT_LE(m.paletteSize, 31);

        std::set<int> used;
        for (int c = 0; c < m.sizeX * m.sizeY * m.sizeZ; ++c)
            if (m.cells[c] != 0)
                used.insert(m.cells[c]);
        ASSERT_FALSE(used.empty());
        EXPECT_GE(*used.begin(), 1);
        EXPECT_LE(*used.rbegin(), m.paletteSize);
        // Each model is more than one flat colour: every face would read alike.
        EXPECT_GE(used.size(), 2u);
    }
}

// Models are set on the ground by their centre height; one with an empty
// lowest layer would hover over the terrain.
TEST_F(ModelFiles, StandOnTheirLowestLayer)
{
    for (int i = 0; i < 8; ++i)
    {
        const VoxelObject& m = models[i];
        int solidInLayer0 = 0;
        for (int z = 0; z < m.sizeZ; ++z)
            for (int x = 0; x < m.sizeX; ++x)
                solidInLayer0 += m.getVoxel(x, 0, z) != 0;
        EXPECT_GT(solidInLayer0, 0) << kModelPaths[i];
    }
}

// The row starts at x = 30 and steps by each model's width plus 8: the last
// model must stand before x = 246, and reach no further than the terrain.
TEST_F(ModelFiles, RowFitsOnTheTerrain)
{
    const std::vector<int> row = modelRowPositions(models);
    EXPECT_LT(row[7], 246);
    EXPECT_LE(row[7] + (models[7].sizeX + 1) / 2, 256);
    for (int i = 0; i + 1 < 8; ++i)
    {
        // Neighbours turning about their centres keep clear of each other.
        const double reach = turningRadius(models[i]) + turningRadius(models[i + 1]);
        EXPECT_LT(reach, row[i + 1] - row[i]) << kModelPaths[i] << " and " << kModelPaths[i + 1];
    }
}

// Every explosion carves the cavity: a rounded hole 8 to 10 cells across,
// solid through its middle, with its corners cut away.
TEST_F(ModelFiles, CavityIsARoundedHole)
{
    const VoxelObject& cavity = models[0];
    for (int size : {cavity.sizeX, cavity.sizeY, cavity.sizeZ})
    {
        EXPECT_GE(size, 8);
        EXPECT_LE(size, 10);
    }
    const int cx = cavity.sizeX / 2, cy = cavity.sizeY / 2, cz = cavity.sizeZ / 2;
    // Solid along each axis through the centre, from face to face.
    for (int x = 0; x < cavity.sizeX; ++x)
        EXPECT_NE(cavity.getVoxel(x, cy, cz), 0u) << "x " << x;
    for (int y = 0; y < cavity.sizeY; ++y)
        EXPECT_NE(cavity.getVoxel(cx, y, cz), 0u) << "y " << y;
    for (int z = 0; z < cavity.sizeZ; ++z)
        EXPECT_NE(cavity.getVoxel(cx, cy, z), 0u) << "z " << z;
    // Rounded: the eight corners and the edges' ends are empty.
    for (int x : {0, cavity.sizeX - 1})
        for (int y : {0, cavity.sizeY - 1})
            for (int z : {0, cavity.sizeZ - 1})
            {
                EXPECT_EQ(cavity.getVoxel(x, y, z), 0u);
                EXPECT_EQ(cavity.getVoxel(x, y, cz), 0u);
                EXPECT_EQ(cavity.getVoxel(cx, y, z), 0u);
                EXPECT_EQ(cavity.getVoxel(x, cy, z), 0u);
            }
    // Closed: no empty cell inside the ball's inner half.
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int z = cz - 2; z <= cz + 2; ++z)
            for (int x = cx - 2; x <= cx + 2; ++x)
                EXPECT_NE(cavity.getVoxel(x, y, z), 0u);
}
