#include "DataFiles.h"

#include <cstdio>

#include "GlyphDesign.h"
#include "VoxelCanvas.h"

using namespace irr;

namespace {

const int kGlyphCells = 8;       // each glyph's square on the sheet
const int kSheetColumns = 16;

} // namespace

// The sheet of 8 by 8 glyphs, 16 to a row and the first row at the top:
// glyph j is the character with code 32 + j. Ink is value 1, which takes
// the text's colour; value 2 is a shadow one cell down and right, set back
// into the second layer so the letters stand out from it. A glyph's last
// column stays empty because the text advances by 7 cells.
bool writeGlyphVolume(const std::string& folder)
{
    const int rows = (kGlyphCount + kSheetColumns - 1) / kSheetColumns;
    VoxelCanvas sheet(kSheetColumns * kGlyphCells, rows * kGlyphCells, 2);
    const u8 ink = sheet.addColor(255, 255, 255);     // replaced by the text colour
    const u8 shadow = sheet.addColor(128, 128, 128);  // as dark as the lightening allows
    for (int j = 0; j < kGlyphCount; ++j)
    {
        const int left = kGlyphCells * (j % kSheetColumns);
        const int top = sheet.volume.sizeY - 1 - kGlyphCells * (j / kSheetColumns);
        const int code = kFirstGlyphCode + j;
        for (int row = 0; row < kGlyphCells; ++row)
            for (int column = 0; column < kGlyphCells - 1; ++column)
            {
                const int x = left + column, y = top - row;
                if (glyphInk(code, column, row))
                {
                    sheet.set(x, y, 0, ink);
                    sheet.set(x, y, 1, ink);
                }
                else if (glyphShadow(code, column, row))
                    sheet.set(x, y, 1, shadow);
            }
    }
    const std::string path = folder + "/data/font.vxo";
    if (!writeVxoFile(path.c_str(), sheet.volume))
    {
        std::fprintf(stderr, "tessara-datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
