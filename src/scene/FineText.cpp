#include "scene/FineText.h"

#include <algorithm>

using namespace irr;

namespace {

// A glyph of the sheet and where the text puts its first cell's centre.
struct PlacedGlyph
{
    s32 readX, readY;
    s32 x, y;
};

// Calls place(glyph) for each glyph text shows, with the cursor moves of
// setText: a space or a glyph the sheet lacks moves on, a newline starts
// the next line lower.
template <class Place>
void forEachGlyph(const VoxelTextObject& sheet, const char* text, Place place)
{
    s32 x = 0, y = 0;
    for (const char* c = text; *c; ++c)
    {
        const u8 character = u8(*c);
        if (character == ' ')
        {
            x += kGlyphAdvance;
            continue;
        }
        if (character == '\n')
        {
            y -= kTextLineStep;
            x = 0;
            continue;
        }
        const s32 j = findGlyph(character);
        if (j < 0)
            continue;
        const s32 readX = kGlyphCells * (j % kGlyphsPerRow);
        const s32 readY = sheet.sizeY - kGlyphCells * (j / kGlyphsPerRow + 1);
        if (readX + kGlyphCells <= sheet.sizeX && readY >= 0 && kGlyphDepth <= sheet.sizeZ)
            place(PlacedGlyph{readX, readY, x, y});
        x += kGlyphAdvance;
    }
}

} // namespace

void layOutText(const VoxelTextObject& sheet, const char* text, FineTextVolume& volume)
{
    volume.cells.clear();
    volume.sizeX = volume.sizeY = volume.sizeZ = 0;
    if (!sheet.cells || sheet.sizeX <= 0 || sheet.sizeY <= 0 || sheet.sizeZ <= 0)
        return;

    bool any = false;
    s32 lowX = 0, highX = 0, lowY = 0, highY = 0;
    forEachGlyph(sheet, text, [&](const PlacedGlyph& g) {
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
    forEachGlyph(sheet, text, [&](const PlacedGlyph& g) {
        for (s32 k = 0; k < kGlyphDepth; ++k)
            for (s32 j = 0; j < kGlyphCells; ++j)
                for (s32 i = 0; i < kGlyphCells; ++i)
                {
                    const u8 value = u8(sheet.getVoxel(g.readX + i, g.readY + j, k));
                    if (value == 0)
                        continue;
                    const s32 x = g.x + i - lowX, y = g.y + j - lowY;
                    volume.cells[size_t(x) + size_t(volume.sizeX) * (size_t(k) + size_t(volume.sizeZ) * y)] = value;
                }
    });
}
