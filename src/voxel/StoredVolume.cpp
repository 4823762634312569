/*
 * Copies an object's cells and stored colours into a separate volume, then pads the palette up to
 * the highest cell value.
 */
#include "voxel/StoredVolume.h"

#include <algorithm>

using namespace irr;

PlainVolume storedVolumeOf(const VoxelObject& object)
{
    PlainVolume volume;
    // One size of zero or less zeroes all three, so the sizes agree with the empty cells.
    const bool hasCells = object.cells && object.sizeX > 0 && object.sizeY > 0 && object.sizeZ > 0;
    volume.sizeX = hasCells ? object.sizeX : 0;
    volume.sizeY = hasCells ? object.sizeY : 0;
    volume.sizeZ = hasCells ? object.sizeZ : 0;
    if (hasCells)
        volume.cells.assign(object.cells,
                            object.cells + size_t(object.sizeX) * size_t(object.sizeY) * size_t(object.sizeZ));
    if (object.storedPalette && object.paletteSize > 0)
        volume.palette.assign(object.storedPalette, object.storedPalette + object.paletteSize);
    const u8 highest = volume.cells.empty() ? 0 : *std::max_element(volume.cells.begin(), volume.cells.end());
    // Value v takes entry v - 1, so highest 5 with 3 colours adds two whites.
    while (volume.palette.size() < highest)
        volume.palette.push_back(video::SColor(0xFFFFFFFF));
    return volume;
}
