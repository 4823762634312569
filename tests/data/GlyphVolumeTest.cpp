// The voxel glyph sheet as the text object reads it.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "GeneratedData.h"

namespace {

class GlyphVolume : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loadDataFile("data/font.vxo", sheet)); }

    // The glyph's cell at column cx (0 at the left) and row cy (0 at the
    // bottom) in depth z, placed as the text object reads it.
    irr::u32 cell(int j, int cx, int cy, int z) const
    {
        return sheet.getVoxel(8 * (j % 16) + cx, sheet.sizeY - 8 * (j / 16 + 1) + cy, z);
    }

    // The glyph's picture, both layers, as a string (for comparing glyphs).
    std::string picture(int j) const
    {
        std::string cells;
        for (int z = 0; z < 2; ++z)
            for (int cy = 0; cy < 8; ++cy)
                for (int cx = 0; cx < 8; ++cx)
                    cells += char('0' + cell(j, cx, cy, z));
        return cells;
    }

    bool hasInk(int j) const { return picture(j).find('1') != std::string::npos; }

    VoxelObject sheet;
};

} // namespace

TEST_F(GlyphVolume, HoldsTheWholeSheet)
{
    EXPECT_GE(sheet.sizeX, 128);
    EXPECT_GE(sheet.sizeY, 48);
    EXPECT_GE(sheet.sizeZ, 2);
    // Value 1 takes the text colour, value 2 keeps its own: both need entries.
    ASSERT_GE(sheet.paletteSize, 2);
    for (int c = 0; c < sheet.sizeX * sheet.sizeY * sheet.sizeZ; ++c)
        ASSERT_LE(sheet.cells[c], 2) << "cell " << c;
}

// Position 0 is the space; every other position holds a distinct picture
// with ink, so no character is lost or drawn in a neighbour's place.
TEST_F(GlyphVolume, EveryPositionHoldsItsOwnGlyph)
{
    EXPECT_EQ(picture(0), std::string(128, '0'));
    std::set<std::string> seen;
    for (int j = 1; j < 95; ++j)
    {
        EXPECT_TRUE(hasInk(j)) << "glyph " << j;
        EXPECT_TRUE(seen.insert(picture(j)).second) << "glyph " << j << " repeats another";
    }
}

// Letters advance by 7 cells, so the eighth column of each glyph overlaps
// the next letter and must stay empty.
TEST_F(GlyphVolume, LastColumnOfEveryGlyphIsEmpty)
{
    for (int j = 0; j < 95; ++j)
        for (int cy = 0; cy < 8; ++cy)
            for (int z = 0; z < 2; ++z)
                EXPECT_EQ(cell(j, 7, cy, z), 0u) << "glyph " << j << " row " << cy;
}

// The sheet's first row is at the top and each picture stands upright:
// checked with characters whose ink lies only high or only low.
TEST_F(GlyphVolume, GlyphsStandUprightInTheirPlaces)
{
    struct Case { char character; bool inkHigh; };
    const Case cases[] = {{'_', false}, {'.', false}, {',', false},
                          {'^', true},  {'\'', true}, {'"', true}};
    for (const Case& c : cases)
    {
        const int j = c.character - 32;
        int lowInk = 0, highInk = 0;
        for (int cy = 0; cy < 8; ++cy)
            for (int cx = 0; cx < 8; ++cx)
                (cy < 4 ? lowInk : highInk) += cell(j, cx, cy, 0) == 1;
        SCOPED_TRACE(std::string("character ") + c.character);
        EXPECT_GT(c.inkHigh ? highInk : lowInk, 0);
        EXPECT_EQ(c.inkHigh ? lowInk : highInk, 0);
    }
    // The tall "|" fills a column from near the bottom to the top row.
    const int bar = '|' - 32;
    int barRows = 0;
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx)
            if (cell(bar, cx, cy, 0) == 1)
            {
                ++barRows;
                break;
            }
    EXPECT_GE(barRows, 7);
}
