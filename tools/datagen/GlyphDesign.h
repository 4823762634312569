#pragma once
// The one letter design shared by the HUD's bitmap font and the glyph
// volume: 5 by 8 cell pictures of the printable ASCII characters, with a
// shadow one cell down and right of the ink so that letters stay readable
// on light ground.

const int kFirstGlyphCode = 32;
const int kGlyphCount = 95;  // codes 32 to 126
const int kGlyphColumns = 5;
const int kGlyphRows = 8;    // row 0 at the top

// True where the character's picture has ink; false outside the picture
// and for codes without one.
bool glyphInk(int code, int column, int row);

// True where the picture has no ink but the cell up and left of it has:
// the drop shadow, which reaches one column and one row past the picture.
bool glyphShadow(int code, int column, int row);

// True where the picture has no ink but one of the eight cells around it
// has: an outline all around the ink, one cell wide, which reaches one
// column and one row past the picture on every side.
bool glyphOutline(int code, int column, int row);
