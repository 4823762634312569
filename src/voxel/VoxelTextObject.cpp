/*
 * Builds text as mesh faces cut from the glyph sheet held in the object's cells. loadSceneText
 * loads the sheet before it calls setText, because a successful load empties the mesh. Once
 * setText has added faces, the inherited render draws those and does not mesh the sheet itself.
 */
#include "voxel/VoxelTextObject.h"
#include "voxel/DataFile.h"
#include "voxel/GlyphLayout.h"

#include <cstdio>

using namespace irr;

const char glyphChars[98] =
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^"
    "  abcdefghijklmnopqrstuvwxyz{|}"
    " "
    "  ";

s32 findGlyph(u8 character)
{
    for (s32 j = 0; j < kGlyphCount; ++j)
        if (u8(glyphChars[j]) == character)
            return j;
    return -1;
}

VoxelTextObject::~VoxelTextObject()
{
}

void VoxelTextObject::setText(core::stringc text, video::SColor color)
{
    if (!cells || paletteSize < 1)
        return;
    palette[0] = storedPalette[0] = color;

    const core::vector3di glyphSize(kGlyphCells, kGlyphCells, kGlyphDepth);
    const core::vector3di volumeSize(sizeX, sizeY, sizeZ);
    const u32 faces = FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT | FACE_BACK | FACE_BOTTOM;
    forEachGlyph(sizeX, sizeY, sizeZ, text.c_str(), text.size(), [&](const PlacedGlyph& g) {
        // readX and readY pick the glyph's corner in the sheet, x and y its place in the text. 'A'
        // is glyph 33, so it is read from x 8 in row 2.
        builder.addVolume(core::vector3df(f32(g.readX), f32(g.readY), 0),
                          core::vector3df(f32(g.x), f32(g.y), 0), glyphSize, volumeSize, cells,
                          palette, *this, faces, paletteSize);
    });
}

void loadSceneText(VoxelTextObject& text)
{
    loadSceneText(text, kGlyphFile);
}

void loadSceneText(VoxelTextObject& text, const char* glyphFile)
{
    if (FILE* file = openDataFile(glyphFile))
        text.loadVXO(file, glyphFile);
    text.setText(kSceneText, video::SColor(kSceneTextColor));
}
