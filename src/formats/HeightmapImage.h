#pragma once
// Heightmap images turned into solid terrains. The image is a PNG in any
// of its pixel formats, decoded by the engine's PNG loader; the terrain is
// built from its grey levels.

#include <cstddef>
#include <string>
#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

const irr::u32 kHeightmapMaxSide = 4096;
const irr::s64 kHeightmapMaxCells = irr::s64(1) << 28;
const int kHeightmapMaxColours = 64;

// Pixels as red, green, blue bytes, row 0 at the top of the picture.
struct RgbImage
{
    irr::u32 width = 0, height = 0;
    std::vector<irr::u8> rgb;
};

// Decodes a PNG file held in memory; name (the file's path) names the
// engine's memory file. False with a reason for bytes that are no PNG, whose
// header is damaged or states more than kHeightmapMaxSide pixels on a side
// (refused before anything is decoded), or that do not decode.
bool decodeImage(irr::video::IVideoDriver* driver, irr::io::IFileSystem* files,
                 const irr::u8* bytes, size_t size, const char* name, RgbImage& image,
                 std::string& error);

// round(0.299 r + 0.587 g + 0.114 b), exactly.
irr::u8 lumaOf(irr::u8 red, irr::u8 green, irr::u8 blue);

// Cells in the column for grey level g: 1 + round(g * (height - 1) / 255).
irr::s32 columnHeight(irr::u8 grey, irr::s32 height);

// The terrain of the heightmap, height cells high (1 to 256). Column (x, z)
// comes from pixel (x, rows - 1 - z). With colours (same size as heights)
// the columns take their pixel's colour, reduced to at most
// kHeightmapMaxColours by median cut; without, cells are coloured in bands
// by height. False with a reason for a size out of range or colours of
// another size.
bool buildHeightmapTerrain(const RgbImage& heights, const RgbImage* colours, irr::s32 height,
                           PlainVolume& terrain, std::string& error);

// The median-cut reduction: palette (RGBA bytes, at most maxColours
// entries) and, per pixel, its entry number from 0.
void reduceColours(const RgbImage& image, int maxColours, std::vector<irr::u8>& paletteRGBA,
                   std::vector<irr::u8>& pixelEntry);
