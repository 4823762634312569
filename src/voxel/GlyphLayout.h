#pragma once
// Where text puts the glyphs of a voxel glyph sheet (see VoxelTextObject.h
// for the sheet's shape and the cursor moves).

#include <irrlicht.h>

#include "voxel/VoxelTextObject.h"

// A glyph of the sheet and where the text puts its first cell's centre.
struct PlacedGlyph
{
    irr::s32 readX, readY;
    irr::s32 x, y;
};

// Calls place(glyph) for each glyph the first length characters of text
// show on a sheet of the given size: a space or a character without a
// glyph moves on, a newline starts the next line lower. A glyph that a
// small sheet lacks (even in part) is left out rather than drawn cut; it
// still advances the cursor, so the rest of the line stands where the full
// sheet would put it.
template <class Place>
void forEachGlyph(irr::s32 sheetX, irr::s32 sheetY, irr::s32 sheetZ, const char* text,
                  irr::u32 length, Place place)
{
    irr::s32 x = 0, y = 0;
    for (irr::u32 i = 0; i < length; ++i)
    {
        const irr::u8 character = irr::u8(text[i]);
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
        const irr::s32 j = findGlyph(character);
        if (j < 0)
            continue;
        const irr::s32 readX = kGlyphCells * (j % kGlyphsPerRow);
        const irr::s32 readY = sheetY - kGlyphCells * (j / kGlyphsPerRow + 1);
        if (readX + kGlyphCells <= sheetX && readY >= 0 && kGlyphDepth <= sheetZ)
            place(PlacedGlyph{readX, readY, x, y});
        x += kGlyphAdvance;
    }
}
