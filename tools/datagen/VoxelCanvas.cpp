/*
 * Paints solid shapes into a grid of palette indices. A caller turns colours into cell values with
 * addColor and passes those to the shapes, which pick cells from a scanned range and write them
 * through set. Because set ignores cells outside the volume, shapes may hang over its edges, and a
 * later shape overwrites an earlier one. Value 0 marks an unpainted cell, and value n stands for
 * palette entry n - 1.
 */
#include "VoxelCanvas.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

// The stored channel that the program's lightening turns into shown.
u8 storedChannel(int shown)
{
    // Inverts 128 + (c >> 1): shown 200 is stored as 144, and 128 + 72 gives 200 again. Shown 255
    // is stored as 254, which still lightens to 255; anything below 128 clamps to 0.
    return u8(std::clamp((shown - 128) * 2, 0, 255));
}

// The cells a shape from low to high can touch; set() drops those outside.
int lowCell(double low)
{
    // Rounds outward, as highCell does, so the scanned box may be too large but never cuts a shape
    // off; the distance test in the loop decides.
    return int(std::floor(low));
}

int highCell(double high)
{
    return int(std::ceil(high));
}

} // namespace

VoxelCanvas::VoxelCanvas(int sizeX, int sizeY, int sizeZ)
{
    volume.sizeX = sizeX;
    volume.sizeY = sizeY;
    volume.sizeZ = sizeZ;
    volume.cells.assign(size_t(sizeX) * size_t(sizeY) * size_t(sizeZ), 0);
}

u8 VoxelCanvas::addColor(int red, int green, int blue)
{
    const video::SColor entry(255, storedChannel(red), storedChannel(green), storedChannel(blue));
    std::vector<video::SColor>& palette = volume.palette;
    // Entries are compared as stored, after clamping, so red 50 and red 128 count as the same
    // channel and can share a value.
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == entry)
            return u8(i + 1);
    palette.push_back(entry);
    // The size after the push is the new index plus one, which leaves 0 free for unpainted cells.
    return u8(palette.size());
}

bool VoxelCanvas::inside(int x, int y, int z) const
{
    return volume.inside(x, y, z);
}

u8 VoxelCanvas::get(int x, int y, int z) const
{
    return inside(x, y, z) ? volume.at(x, y, z) : 0;
}

void VoxelCanvas::set(int x, int y, int z, u8 value)
{
    if (inside(x, y, z))
        volume.at(x, y, z) = value;
}

void VoxelCanvas::box(int x0, int y0, int z0, int x1, int y1, int z1, u8 value)
{
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int z = std::min(z0, z1); z <= std::max(z0, z1); ++z)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                set(x, y, z, value);
}

void VoxelCanvas::ellipsoid(double cx, double cy, double cz, double rx, double ry, double rz, u8 value)
{
    for (int y = lowCell(cy - ry); y <= highCell(cy + ry); ++y)
        for (int z = lowCell(cz - rz); z <= highCell(cz + rz); ++z)
            for (int x = lowCell(cx - rx); x <= highCell(cx + rx); ++x)
            {
                // Dividing by the radii turns the ellipsoid into a unit sphere, so the radii must
                // not be zero.
                const double dx = (x - cx) / rx, dy = (y - cy) / ry, dz = (z - cz) / rz;
                if (dx * dx + dy * dy + dz * dz <= 1.0)
                    set(x, y, z, value);
            }
}

void VoxelCanvas::rod(double ax, double ay, double az, double bx, double by, double bz, double radius,
                      u8 value)
{
    const double ux = bx - ax, uy = by - ay, uz = bz - az;
    // The squared length is zero when both ends coincide; t then stays 0 and the rod becomes a
    // ball around a.
    const double length2 = ux * ux + uy * uy + uz * uz;
    for (int y = lowCell(std::min(ay, by) - radius); y <= highCell(std::max(ay, by) + radius); ++y)
        for (int z = lowCell(std::min(az, bz) - radius); z <= highCell(std::max(az, bz) + radius); ++z)
            for (int x = lowCell(std::min(ax, bx) - radius); x <= highCell(std::max(ax, bx) + radius); ++x)
            {
                const double px = x - ax, py = y - ay, pz = z - az;
                // t is how far along the segment the nearest point lies, and clamping it rounds
                // the ends. For a = (0, 0, 0) and b = (10, 0, 0), cell (12, 1, 0) gives t = 1.2,
                // clamped to 1, and a squared distance of 4 + 1 = 5: inside radius 3, outside
                // radius 2.
                double t = length2 > 0.0 ? (px * ux + py * uy + pz * uz) / length2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double dx = px - t * ux, dy = py - t * uy, dz = pz - t * uz;
                if (dx * dx + dy * dy + dz * dz <= radius * radius)
                    set(x, y, z, value);
            }
}

void VoxelCanvas::cylinderZ(double cx, double cy, double radius, int z0, int z1, u8 value)
{
    // Scans the whole cross-section, so only z can fall outside the volume. A half-cell centre
    // gives an even width: cx = 3.5 with radius 3.5 reaches cells 0 to 7.
    for (int z = std::min(z0, z1); z <= std::max(z0, z1); ++z)
        for (int y = 0; y < volume.sizeY; ++y)
            for (int x = 0; x < volume.sizeX; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    set(x, y, z, value);
}

void VoxelCanvas::cylinderX(double cy, double cz, double radius, int x0, int x1, u8 value)
{
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        for (int y = 0; y < volume.sizeY; ++y)
            for (int z = 0; z < volume.sizeZ; ++z)
                if ((y - cy) * (y - cy) + (z - cz) * (z - cz) <= radius * radius)
                    set(x, y, z, value);
}

void VoxelCanvas::cylinderY(double cx, double cz, double radius, int y0, int y1, u8 value)
{
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int z = 0; z < volume.sizeZ; ++z)
            for (int x = 0; x < volume.sizeX; ++x)
                if ((x - cx) * (x - cx) + (z - cz) * (z - cz) <= radius * radius)
                    set(x, y, z, value);
}

void VoxelCanvas::recolor(int x0, int y0, int z0, int x1, int y1, int z1, u8 from, u8 to)
{
    // Outside the volume get returns 0, so from = 0 matches there too, but set drops the write.
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int z = std::min(z0, z1); z <= std::max(z0, z1); ++z)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                if (get(x, y, z) == from)
                    set(x, y, z, to);
}
