#pragma once
// A volume being drawn by the generator: solid shapes painted into the
// cells of a plain volume, and a palette built colour by colour.
//
// Colours are given as they should look on screen. The program lightens
// every stored channel c to 128 + (c >> 1), so only 128 to 255 can be shown;
// addColor stores the channel that lightens back to the wanted one.
// Coordinates are cell indices, y up; the viewer looks toward +z, so a
// model's front is at small z. Cells outside the volume are ignored.

#include <irrlicht.h>

#include "VxoWriter.h"

class VoxelCanvas
{
public:
    VoxelCanvas(int sizeX, int sizeY, int sizeZ);

    // The cell value for a colour that shows as (red, green, blue); each
    // channel below 128 is shown as 128. Equal colours share one value.
    irr::u8 addColor(int red, int green, int blue);

    bool inside(int x, int y, int z) const;
    irr::u8 get(int x, int y, int z) const;
    void set(int x, int y, int z, irr::u8 value);

    // Every cell from (x0, y0, z0) to (x1, y1, z1), both corners included.
    void box(int x0, int y0, int z0, int x1, int y1, int z1, irr::u8 value);

    // Cells whose centres lie within the ellipsoid.
    void ellipsoid(double cx, double cy, double cz, double rx, double ry, double rz,
                   irr::u8 value);

    // Cells whose centres lie within radius of the segment from a to b: rods,
    // barrels, beams and legs at any angle.
    void rod(double ax, double ay, double az, double bx, double by, double bz, double radius,
             irr::u8 value);

    // A disc of cells around an axis along z, x or y, from first to last
    // along that axis: wheels and barrels.
    void cylinderZ(double cx, double cy, double radius, int z0, int z1, irr::u8 value);
    void cylinderX(double cy, double cz, double radius, int x0, int x1, irr::u8 value);
    void cylinderY(double cx, double cz, double radius, int y0, int y1, irr::u8 value);

    // Replaces the value from with to inside the box (corners included).
    void recolor(int x0, int y0, int z0, int x1, int y1, int z1, irr::u8 from, irr::u8 to);

    PlainVolume volume;  // the colours as stored
};
