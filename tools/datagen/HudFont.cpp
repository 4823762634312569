#include "DataFiles.h"

#include <cstdio>

#include "GlyphDesign.h"

using namespace irr;

namespace {

// Every character is a cell of this size; the engine takes the cell width
// as the advance and the tallest cell as the line height.
const u32 kCellWidth = 7;
const u32 kCellHeight = 12;
const u32 kInkLeft = 1;   // keeps text off the window's left edge
const u32 kInkTop = 2;    // room above the capitals
const u32 kCellsPerRow = 16;

const video::SColor kTopLeftMarker(255, 255, 0, 0);
const video::SColor kLowerRightMarker(255, 255, 255, 0);
const video::SColor kBackground(255, 0, 0, 96);
const video::SColor kInk(255, 255, 255, 255);      // tinted by the draw colour
// Dark all around the ink, so that white text reads over snow and rock as
// well as over dark ground.
const video::SColor kOutline(255, 0, 0, 0);

} // namespace

// The engine's bitmap-font sheet: each character's cell is opened by a
// top-left marker pixel at its corner and closed by a lower-right marker just
// past its far corner, so each sheet row takes one pixel row more than a cell.
// The first cell is the space, whose corner pixel is the top-left marker and
// whose next two pixels carry the lower-right marker and background colours
// the engine reads from row 0.
bool writeHudFont(video::IVideoDriver* driver, const std::string& folder)
{
    const u32 sheetRows = (kGlyphCount + kCellsPerRow - 1) / kCellsPerRow;
    const core::dimension2du size(kCellsPerRow * kCellWidth + 1, sheetRows * (kCellHeight + 1));
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
    image->fill(kBackground);
    for (int k = 0; k < kGlyphCount; ++k)
    {
        const u32 left = (u32(k) % kCellsPerRow) * kCellWidth;
        const u32 top = (u32(k) / kCellsPerRow) * (kCellHeight + 1);
        const int code = kFirstGlyphCode + k;
        // The outline reaches one pixel past the picture on every side:
        // still inside the cell, clear of its corner marker.
        for (int row = -1; row <= kGlyphRows; ++row)
            for (int column = -1; column <= kGlyphColumns; ++column)
            {
                const u32 x = left + u32(int(kInkLeft) + column);
                const u32 y = top + u32(int(kInkTop) + row);
                if (glyphInk(code, column, row))
                    image->setPixel(x, y, kInk);
                else if (glyphOutline(code, column, row))
                    image->setPixel(x, y, kOutline);
            }
        image->setPixel(left, top, kTopLeftMarker);
        image->setPixel(left + kCellWidth, top + kCellHeight, kLowerRightMarker);
    }
    image->setPixel(1, 0, kLowerRightMarker);
    image->setPixel(2, 0, kBackground);

    const std::string path = folder + "/data/fontcourier.bmp";
    const bool written = driver->writeImageToFile(image, path.c_str());
    image->drop();
    if (!written)
        std::fprintf(stderr, "tessara-datagen: cannot write %s\n", path.c_str());
    return written;
}
