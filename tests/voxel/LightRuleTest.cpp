/*
 * Checks the rules that turn the cells around a face, and the way the face points, into light. The
 * corner test builds small sets of solid cells with frontCell and hands them to faceCornerLights
 * as a callable that answers whether a cell is solid. The split and blending tests take corner
 * levels of the same kind, 0 to 3, as fixed input, and the remaining tests feed fixed values
 * straight to the functions. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "voxel/LightRule.h"

using namespace irr;

namespace {

// A set of solid cells around the cell at the origin.
struct SolidCells
{
    std::set<std::tuple<int, int, int>> cells;
    bool operator()(int x, int y, int z) const { return cells.count({x, y, z}) != 0; }
    void add(const int at[3]) { cells.insert({at[0], at[1], at[2]}); }
};

// The neighbour of the origin's face (axis, sign) at offset (du, dv) along
// the face's edge axes, in the layer in front of the face.
void frontCell(int axis, int sign, int du, int dv, int at[3])
{
    // The edge axes follow the face axis cyclically. For axis 1, sign 1, du -1, dv 0 the cell
    // starts at (0, 1, 0), du goes to axis 2, and the result is (0, 1, -1).
    at[0] = at[1] = at[2] = 0;
    at[axis] = sign;
    at[(axis + 1) % 3] += du;
    at[(axis + 2) % 3] += dv;
}

} // namespace

TEST(LightRule, CornerLevelsOnHandMadeCornersForEveryFaceDirection)
{
    struct Case
    {
        const char* name;
        bool side1, side2, corner;
        int level;
    };
    // Two solid sides give 0 whatever the corner cell holds; otherwise the level is 3 less the
    // number of solid cells, so one side and the corner give 1.
    const Case cases[] = {
        {"open", false, false, false, 3},
        {"side one", true, false, false, 2},
        {"side two", false, true, false, 2},
        {"corner only", false, false, true, 2},
        {"side and corner", true, false, true, 1},
        {"two sides", true, true, false, 0},
        {"all three", true, true, true, 0},
    };
    // Corners run round the face, (-1, -1), (1, -1), (1, 1), (-1, 1), so adding 2 modulo 4 gives
    // the diagonal one.
    const int du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1})
            for (int corner = 0; corner < 4; ++corner)
                for (const Case& c : cases)
                {
                    SCOPED_TRACE(testing::Message() << c.name << ", axis " << axis << " sign "
                                                    << sign << " corner " << corner);
                    SolidCells solid;
                    int at[3];
                    if (c.side1)
                        frontCell(axis, sign, du[corner], 0, at), solid.add(at);
                    if (c.side2)
                        frontCell(axis, sign, 0, dv[corner], at), solid.add(at);
                    if (c.corner)
                        frontCell(axis, sign, du[corner], dv[corner], at), solid.add(at);
                    // Cells behind the face and beside the cell itself never shade it.
                    const int behind[3] = {axis == 0 ? -sign : 0, axis == 1 ? -sign : 0,
                                           axis == 2 ? -sign : 0};
                    solid.add(behind);
                    frontCell(axis, sign, 0, 0, at);
                    // Moves from the layer in front back into the cell's own: for axis 0 and
                    // corner 0 the cell filled is (0, -1, 0).
                    at[axis] = 0;
                    at[(axis + 1) % 3] = du[corner];
                    solid.add(at);

                    int light[4];
                    faceCornerLights(solid, 0, 0, 0, axis, sign, light);
                    EXPECT_EQ(light[corner], c.level);
                    // The other corners see at most the cells they share.
                    const int opposite = (corner + 2) % 4;
                    // The cells of the diagonal corner lie at the negated offsets, and no case
                    // fills them.
                    EXPECT_EQ(light[opposite], kOpenCorner);
                }
}

TEST(LightRule, SplitRunsBetweenTheBrighterPairOfCorners)
{
    struct Case
    {
        int light[4];
        bool flipped;
    };
    // The rows fit one rule: true when corners 1 and 3 together are brighter than 0 and 2. {0, 3,
    // 3, 3} compares 6 with 3 and is true; {0, 0, 3, 3} is a tie, 3 with 3, and stays false.
    const Case cases[] = {
        {{3, 3, 3, 3}, false},  // even: the usual split
        {{0, 3, 3, 3}, true},   // a dark corner 0 keeps to its own triangle
        {{3, 3, 0, 3}, true},
        {{3, 0, 3, 3}, false},  // a dark corner 1 already does
        {{3, 3, 3, 0}, false},
        {{1, 2, 1, 2}, true},
        {{2, 1, 2, 1}, false},
        {{0, 0, 3, 3}, false},  // a gradient along one edge: both splits even
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.light[0] << c.light[1] << c.light[2] << c.light[3]);
        EXPECT_EQ(splitAlongOneThree(c.light), c.flipped);
    }
}

TEST(LightRule, SunLightsTheTopMostAndNoFaceIsBlack)
{
    const f32 top = faceLightOnAxis(1, 1), bottom = faceLightOnAxis(1, -1);
    const f32 front = faceLightOnAxis(2, -1), back = faceLightOnAxis(2, 1);
    const f32 right = faceLightOnAxis(0, 1), left = faceLightOnAxis(0, -1);
    EXPECT_GT(top, front);
    EXPECT_GT(front, right);
    EXPECT_GT(right, left);
    // Left, back and bottom face away from the sun and get the sky light alone, so the three are
    // equal.
    EXPECT_FLOAT_EQ(left, kSkyLight);
    EXPECT_FLOAT_EQ(back, kSkyLight);
    EXPECT_FLOAT_EQ(bottom, kSkyLight);
    EXPECT_LE(top, 1.0f);
    // This is the squared length, which is 1 exactly when the vector has unit length, so no root
    // is needed.
    const f32 length = kAfternoonSunX * kAfternoonSunX + kAfternoonSunY * kAfternoonSunY +
                       kAfternoonSunZ * kAfternoonSunZ;
    EXPECT_NEAR(length, 1.0f, 1e-6f);
}

TEST(LightRule, LitColourScalesTheChannelsAndKeepsAlpha)
{
    const video::SColor stored(0x80, 200, 101, 0);
    EXPECT_EQ(litColour(stored, 1.0f).color, stored.color);
    // Half of 101 is 50.5 and must come out as 51, so the channel is rounded and not cut off.
    EXPECT_EQ(litColour(stored, 0.5f).color, video::SColor(0x80, 100, 51, 0).color);
    EXPECT_EQ(litColour(stored, 0.0f).color, video::SColor(0x80, 0, 0, 0).color);
}

TEST(LightRule, LightOnFaceMeetsTheCornersAndBlendsBetween)
{
    const int light[4] = {0, 1, 2, 3};
    const f32 corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(lightOnFace(0.5f, light, corners[c][0], corners[c][1]),
                        0.5f * kCornerBrightness[light[c]]);
    const f32 mean = (kCornerBrightness[0] + kCornerBrightness[1] + kCornerBrightness[2] +
                      kCornerBrightness[3]) / 4;
    // In the middle each corner weighs a quarter; interpolating over two triangles would count
    // only the two corners on the split.
    EXPECT_FLOAT_EQ(lightOnFace(1.0f, light, 0.5f, 0.5f), mean);
}

TEST(LightRule, ModesCycleFlatLitShadows)
{
    EXPECT_EQ(nextLightMode(LightMode::Flat), LightMode::Lit);
    EXPECT_EQ(nextLightMode(LightMode::Lit), LightMode::Shadows);
    EXPECT_EQ(nextLightMode(LightMode::Shadows), LightMode::Flat);
    EXPECT_STREQ(lightModeName(LightMode::Shadows), "shadows");
}
