// The row's layout from the models' footprints: the specified step where it
// keeps two neighbours apart, a longer one where a wide model follows a
// narrow one.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/ModelRow.h"

using namespace irr;

namespace {

// The shipped models' footprints in slot order: cavity, field gun,
// soldier, three tanks, cannon, ballista.
const std::vector<ModelFootprint> kShipped = {{9, 9},   {22, 14}, {12, 8},  {24, 14},
                                              {26, 14}, {26, 16}, {22, 14}, {22, 20}};

// The specified row: from 30, each the width of the one before and 8 on.
std::vector<s64> specifiedRow(const std::vector<ModelFootprint>& footprints)
{
    std::vector<s64> row;
    s64 x = 30;
    for (const ModelFootprint& f : footprints)
    {
        row.push_back(x);
        x += f.sizeX + 8;
    }
    return row;
}

// Square footprints of the given widths.
std::vector<ModelFootprint> squares(const std::vector<s32>& widths)
{
    std::vector<ModelFootprint> footprints;
    for (s32 w : widths)
        footprints.push_back(ModelFootprint{w, w});
    return footprints;
}

// Whether a point of the outline of footprint a (turned by degrees about
// its axis at ax) lies strictly inside footprint b (turned the same about
// bx): points every quarter cell along a's edges, brought into b's frame.
// Two rectangles overlap when the outline of one enters the other.
bool outlineEnters(ModelFootprint a, s64 ax, ModelFootprint b, s64 bx, f64 degrees)
{
    const f64 t = degrees * 3.14159265358979323846 / 180.0;
    const f64 c = std::cos(t), s = std::sin(t);
    const auto inB = [&](f64 i, f64 k) {
        // Turned point of a relative to b's axis, then turned back.
        const f64 px = f64(ax - bx) + c * i + s * k;
        const f64 pz = -s * i + c * k;
        const f64 qx = c * px - s * pz, qz = s * px + c * pz;
        return std::fabs(qx) < 0.5 * b.sizeX - 1e-9 && std::fabs(qz) < 0.5 * b.sizeZ - 1e-9;
    };
    const f64 hx = 0.5 * a.sizeX, hz = 0.5 * a.sizeZ;
    for (f64 u = -hx; u <= hx; u += 0.25)
        if (inB(u, -hz) || inB(u, hz))
            return true;
    for (f64 v = -hz; v <= hz; v += 0.25)
        if (inB(-hx, v) || inB(hx, v))
            return true;
    return false;
}

bool overlapAt(ModelFootprint a, s64 ax, ModelFootprint b, s64 bx, f64 degrees)
{
    return outlineEnters(a, ax, b, bx, degrees) || outlineEnters(b, bx, a, ax, degrees);
}

} // namespace

TEST(ModelRow, ShippedModelsStandWhereTheSpecifiedRowPutsThem)
{
    EXPECT_EQ(modelRowX(kShipped), specifiedRow(kShipped));
    EXPECT_EQ(modelRowX(kShipped), (std::vector<s64>{30, 47, 77, 97, 129, 163, 197, 227}));
    // So does the row with a file missing (an empty slot).
    std::vector<ModelFootprint> withoutTank2 = kShipped;
    withoutTank2[4] = ModelFootprint{0, 0};
    EXPECT_EQ(modelRowX(withoutTank2), specifiedRow(withoutTank2));
    // And the layout of slots 20, 30 and 10 wide.
    const std::vector<ModelFootprint> narrow = {{20, 2}, {30, 2}, {10, 2}};
    EXPECT_EQ(modelRowX(narrow), (std::vector<s64>{30, 58, 96}));
}

TEST(ModelRow, NeighboursNeverOverlapAtTheCheckedTurns)
{
    const struct { const char* name; std::vector<ModelFootprint> footprints; } cases[] = {
        {"9 20 126 10 256 1", squares({9, 20, 126, 10, 256, 1})},
        {"1 256 1 256", squares({1, 256, 1, 256})},
        {"growing", squares({1, 2, 4, 8, 16, 32, 64, 128})},
        {"shrinking", squares({128, 64, 32, 16, 8, 4, 2, 1})},
        {"knight then teapot", {{20, 15}, {126, 61}, {22, 20}}},
        {"deep after narrow", {{6, 6}, {6, 200}, {6, 6}}},
        {"columns", {{6, 6}, {6, 6}, {20, 15}, {126, 61}}},
        {"empty between", {{10, 10}, {0, 0}, {200, 200}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<s64> row = modelRowX(c.footprints);
        ASSERT_EQ(row.size(), c.footprints.size()) << c.name;
        for (size_t i = 0; i < row.size(); ++i)
        {
            if (i > 0)
            {
                EXPECT_GT(row[i], row[i - 1]) << c.name << " slot " << i;
            }
            for (size_t j = 0; j < i; ++j)
            {
                const ModelFootprint a = c.footprints[j], b = c.footprints[i];
                if (a.sizeX <= 0 || b.sizeX <= 0)
                    continue;
                for (f64 degrees : {0.0, 45.0, 90.0})
                {
                    EXPECT_FALSE(overlapAt(a, row[j], b, row[i], degrees))
                        << c.name << ": slots " << j << " and " << i << " at " << degrees;
                    EXPECT_TRUE(footprintsApart(a, row[j], b, row[i], degrees))
                        << c.name << ": slots " << j << " and " << i << " at " << degrees;
                }
            }
        }
    }
}

TEST(ModelRow, AGrownStepKeepsTheTurningCirclesEightCellsApart)
{
    // 9 then 126: the specified step of 17 puts the second model over the
    // first. It stands the two reaches and 8 further on instead, and the
    // rest of the row follows it by the specified steps where they hold.
    const std::vector<ModelFootprint> footprints = squares({9, 126, 10, 256, 1});
    const std::vector<s64> row = modelRowX(footprints);
    const std::vector<s64> specified = specifiedRow(footprints);
    for (size_t i = 1; i < row.size(); ++i)
    {
        const f64 reaches = footprintRadius(footprints[i - 1]) + footprintRadius(footprints[i]);
        if (row[i] != specified[i] - specified[i - 1] + row[i - 1])
        {
            EXPECT_GE(f64(row[i] - row[i - 1]), reaches + 8.0) << "slot " << i;
        }
    }
    // 9 -> 126 grows, 126 -> 10 keeps the specified 134, 10 -> 256 grows,
    // 256 -> 1 keeps the specified 264.
    EXPECT_GT(row[1] - row[0], 17);
    EXPECT_EQ(row[2] - row[1], 134);
    EXPECT_GT(row[3] - row[2], 18);
    EXPECT_EQ(row[4] - row[3], 264);
    // Reach of a 1 by 1 footprint about its axis: its corner, a cell from it.
    EXPECT_DOUBLE_EQ(footprintRadius(ModelFootprint{1, 1}), std::sqrt(2.0));
    EXPECT_EQ(footprintRadius(ModelFootprint{0, 5}), 0.0);
}

TEST(ModelRow, PositionsStayInSixtyFourBitsForTheWidestModels)
{
    const s32 widest = 2147483647;
    const std::vector<s64> row = modelRowX(squares({1, widest, widest, 1}));
    EXPECT_GT(row[2], row[1]);
    EXPECT_GT(row[3], s64(widest) * 2);
}
