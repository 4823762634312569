#pragma once
// The first part of a VXO file (the layout is in VxoFile.h): the header and
// the palette, which the cells follow as they lie in the volume. Writers
// put the cells after it without copying them into one more buffer.

#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

inline void appendVxoNumber(std::vector<irr::u8>& out, irr::s32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(irr::u8(irr::u32(value) >> shift));
}

// "VXO", a free byte, sizeX, sizeZ, sizeY, the palette's size, then its
// entries; the colours as stored.
inline std::vector<irr::u8> encodeVxoHead(const PlainVolume& volume)
{
    std::vector<irr::u8> out = {'V', 'X', 'O', 0};
    appendVxoNumber(out, volume.sizeX);
    appendVxoNumber(out, volume.sizeZ);
    appendVxoNumber(out, volume.sizeY);
    appendVxoNumber(out, irr::s32(volume.palette.size()));
    const std::vector<irr::u8> palette = rgbaOf(volume.palette);
    out.insert(out.end(), palette.begin(), palette.end());
    return out;
}
