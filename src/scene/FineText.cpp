/*
 * Lays text out in two passes over the same glyph placements: the first finds the box around them,
 * the second stamps their solid cells into a volume of that size.
 */
#include "scene/FineText.h"

#include "voxel/GlyphLayout.h"

#include <algorithm>
#include <cstring>

using namespace irr;

void layOutText(const VoxelTextObject& sheet, const char* text, FineTextVolume& volume)
{
    // Emptied before the early returns, so a sheet without cells or a text without glyphs leaves
    // sizes of 0.
    volume.cells.clear();
    volume.sizeX = volume.sizeY = volume.sizeZ = 0;
    if (!sheet.cells || sheet.sizeX <= 0 || sheet.sizeY <= 0 || sheet.sizeZ <= 0)
        return;

    bool any = false;
    s32 lowX = 0, highX = 0, lowY = 0, highY = 0;
    const u32 length = u32(std::strlen(text));
    forEachGlyph(sheet.sizeX, sheet.sizeY, sheet.sizeZ, text, length, [&](const PlacedGlyph& g) {
        lowX = any ? std::min(lowX, g.x) : g.x;
        lowY = any ? std::min(lowY, g.y) : g.y;
        highX = any ? std::max(highX, g.x + kGlyphCells - 1) : g.x + kGlyphCells - 1;
        highY = any ? std::max(highY, g.y + kGlyphCells - 1) : g.y + kGlyphCells - 1;
        any = true;
    });
    if (!any)
        return;

    volume.sizeX = highX - lowX + 1;
    volume.sizeY = highY - lowY + 1;
    volume.sizeZ = kGlyphDepth;
    volume.firstX = lowX;
    volume.firstY = lowY;
    volume.cells.assign(size_t(volume.sizeX) * volume.sizeY * volume.sizeZ, 0);
    forEachGlyph(sheet.sizeX, sheet.sizeY, sheet.sizeZ, text, length, [&](const PlacedGlyph& g) {
        for (s32 k = 0; k < kGlyphDepth; ++k)
            for (s32 j = 0; j < kGlyphCells; ++j)
                for (s32 i = 0; i < kGlyphCells; ++i)
                {
                    // Zero cells are skipped, so a later glyph's gaps don't erase an earlier
                    // glyph's cells.
                    const u8 value = u8(sheet.getVoxel(g.readX + i, g.readY + j, k));
                    if (value == 0)
                        continue;
                    const s32 x = g.x + i - lowX, y = g.y + j - lowY;
                    // x runs fastest, then depth, then y: with sizeX 20 and sizeZ 2, x 3, k 1, y 1
                    // lands at 3 + 20 * (1 + 2 * 1) = 63.
                    volume.cells[size_t(x) + size_t(volume.sizeX) * (size_t(k) + size_t(volume.sizeZ) * y)] = value;
                }
    });
}
