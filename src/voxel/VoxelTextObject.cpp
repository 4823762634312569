#include "voxel/VoxelTextObject.h"
#include "voxel/DataFile.h"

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
    s32 x = 0, y = 0;
    for (u32 i = 0; i < text.size(); ++i)
    {
        const u8 character = u8(text[i]);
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
        const s32 readY = sizeY - kGlyphCells * (j / kGlyphsPerRow + 1);
        // A glyph that a small sheet lacks (even in part) is left out rather
        // than drawn cut; it still advances the cursor, so the rest of the
        // line stands where the full sheet would put it.
        const bool inSheet = readX + kGlyphCells <= sizeX && readY >= 0 && kGlyphDepth <= sizeZ;
        if (inSheet)
            builder.addVolume(core::vector3df(f32(readX), f32(readY), 0),
                              core::vector3df(f32(x), f32(y), 0), glyphSize, volumeSize,
                              cells, palette, *this, faces, paletteSize);
        x += kGlyphAdvance;
    }
}

void loadSceneText(VoxelTextObject& text)
{
    if (FILE* file = openDataFile(kGlyphFile))
        text.loadVXO(file, kGlyphFile);
    text.setText(kSceneText, video::SColor(kSceneTextColor));
}
