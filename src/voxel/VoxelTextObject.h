#pragma once
// Text written as voxel letters.
//
// The object's own volume is a glyph sheet: 16 glyphs of 8 by 8 cells per
// row, two cells deep, the first row of glyphs at the top of the volume.
// Glyph j covers x 8 * (j % 16) .. +7 and y sizeY - 8 * (j / 16 + 1) .. +7,
// z 0 and 1. A full sheet of 95 glyphs is 128 by 48 by 2 cells.
//
//   y = sizeY  +--------+--------+-- ... --+
//              | glyph 0| glyph 1|         |   row 0: " !\"#..."
//              +--------+--------+-- ... --+
//              | glyph16|        |         |   row 1: "0123..."
//              ...
//
// setText appends one block of merged faces per character to the mesh. The
// first line's glyphs have their lower left front cell centred at (x, 0, 0),
// so that line fills y 0 .. 7 and the next one y -8 .. -1; x grows by 7 per
// character, so neighbouring glyphs share their (normally empty) last column.
// Cells of value 1 take the text colour, other values keep the sheet's own.

#include <irrlicht.h>

#include "voxel/VoxelObject.h"

// The characters that have glyphs, by glyph number: its code minus 32 for
// codes 32 to 125, except the at sign, underscore and backquote (and the
// tilde, beyond the table), which stand as spaces. 95 searched positions,
// then two spaces and a terminating zero.
extern const char glyphChars[98];

const irr::s32 kGlyphCount = 95;      // positions of glyphChars that are searched
const irr::s32 kGlyphCells = 8;       // glyph width and height in cells
const irr::s32 kGlyphDepth = 2;       // glyph depth in cells
const irr::s32 kGlyphsPerRow = 16;    // glyphs per sheet row
const irr::s32 kGlyphAdvance = 7;     // cursor step per character and per space
const irr::s32 kTextLineStep = 8;     // cursor step down per newline

// The glyph number of a character: the first position of glyphChars that
// holds it, or -1 when it has none.
irr::s32 findGlyph(irr::u8 character);

class VoxelTextObject : public VoxelObject
{
public:
    virtual ~VoxelTextObject();

    // Appends the text's faces to the mesh (which is not emptied first),
    // after making color the colour of cell value 1. Does nothing without
    // a volume or a palette entry. Characters without a glyph are skipped
    // without moving the cursor; a glyph that lies (partly) outside a
    // sheet smaller than the full one is left out, but takes its place.
    void setText(irr::core::stringc text, irr::video::SColor color);
};

// What every scene load shows: the glyph file, the text and its colour.
const char* const kGlyphFile = "data/font.vxo";
const char* const kSceneText = "0123456789\nTessara voxel demo";
const irr::u32 kSceneTextColor = 0xFFFF0000;

// Loads kGlyphFile into text (with the line "invalid file" when it cannot
// be opened) and appends kSceneText in kSceneTextColor, whether or not the
// file was read.
void loadSceneText(VoxelTextObject& text);
// The same with the glyph file read from glyphFile.
void loadSceneText(VoxelTextObject& text, const char* glyphFile);
