#include "PreviewRender.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "output/ImageBytes.h"
#include "voxel/LightRule.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

const double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
const video::SColor kBlack(0xFF000000);
const video::SColor kBackdrop(255, 40, 44, 52);

// How the demo draws a volume: a model in its palette colours, turned
// faces darker; a terrain darkened toward black as well, the lower the
// darker, over the height its window takes (the terrain's, cut to whole
// chunks of 16 layers).
struct Shading
{
    bool terrain = false;
    f32 perCell = 2.0f / 64.0f;  // from a quarter at the floor to full half-way up
};

Shading shadingFor(const PlainVolume& v, bool terrain)
{
    Shading shading;
    shading.terrain = terrain;
    const s32 layers = v.sizeY / 16 * 16;
    shading.perCell = 2.0f / f32(layers > 0 ? layers : 64);
    return shading;
}

// Shades a hit the way the program's mesher colours faces: tops in the
// palette colour, faces along z darkened to 0.9, along x to 0.7, bottoms
// (seen from below) to 0.5; a terrain's by the height of the cell as well.
video::SColor shadeFace(video::SColor color, int axis, bool fromBelow, int cellY, const Shading& shading)
{
    const f32 turned = axis == 1 ? (fromBelow ? 0.5f : 1.0f) : (axis == 2 ? 0.9f : 0.7f);
    const video::SColor base = turned == 1.0f ? color : color.getInterpolated(kBlack, turned);
    if (!shading.terrain)
        return base;
    const f32 heightOfFace = axis == 1 ? f32(cellY) : f32(cellY) + 0.5f;
    return base.getInterpolated(kBlack, heightOfFace * shading.perCell + 0.25f);
}

struct Vec { double x, y, z; };

// A lit hit, as the demo lights its faces: the stored colour in the sun and
// sky of the face the ray entered through (along axis, toward the ray's
// origin), darkened by that face's corner occlusion where the ray crosses it.
video::SColor lightFace(const PlainVolume& v, video::SColor stored, const int cell[3], int axis,
                        Vec o, Vec d)
{
    const double org[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
    const int sign = dir[axis] > 0 ? -1 : 1;
    const double plane = cell[axis] + (sign < 0 ? 0.0 : 1.0);
    const double t = (plane - org[axis]) / dir[axis];
    const auto along = [&](int a) {
        const double f = org[a] + dir[a] * t - cell[a];
        return f32(std::clamp(f, 0.0, 1.0));
    };
    const auto solid = [&v](int x, int y, int z) {
        return x >= 0 && y >= 0 && z >= 0 && x < v.sizeX && y < v.sizeY && z < v.sizeZ &&
               v.at(x, y, z) != 0;
    };
    int light[4];
    faceCornerLights(solid, cell[0], cell[1], cell[2], axis, sign, light);
    const f32 level = lightOnFace(faceLightOnAxis(axis, sign), light, along((axis + 1) % 3),
                                  along((axis + 2) % 3));
    return litColour(stored, level);
}

// Walks the ray through the cells (one cell = one unit, cell x covering
// [x, x + 1)) and returns the first solid one, with the axis of the face
// the ray entered it through.
bool castRay(const PlainVolume& v, Vec o, Vec d, int& hx, int& hy, int& hz, int& axis)
{
    // A volume with a size of 0 holds no cell to hit.
    if (v.cells.empty())
        return false;
    const double size[3] = {double(v.sizeX), double(v.sizeY), double(v.sizeZ)};
    const double org[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
    double tEnter = 0.0, tExit = 1e30;
    int enterAxis = 1;
    for (int a = 0; a < 3; ++a)
    {
        if (std::fabs(dir[a]) < 1e-12)
        {
            if (org[a] < 0.0 || org[a] >= size[a])
                return false;
            continue;
        }
        double t0 = (0.0 - org[a]) / dir[a], t1 = (size[a] - org[a]) / dir[a];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > tEnter)
        {
            tEnter = t0;
            enterAxis = a;
        }
        tExit = std::min(tExit, t1);
    }
    if (tEnter > tExit)
        return false;
    int cell[3], step[3];
    double tMax[3], tDelta[3];
    for (int a = 0; a < 3; ++a)
    {
        const double p = org[a] + dir[a] * (tEnter + 1e-9);
        cell[a] = std::clamp(int(std::floor(p)), 0, int(size[a]) - 1);
        step[a] = dir[a] > 0 ? 1 : -1;
        if (std::fabs(dir[a]) < 1e-12)
        {
            tMax[a] = 1e30;
            tDelta[a] = 1e30;
        }
        else
        {
            const double boundary = dir[a] > 0 ? cell[a] + 1.0 : double(cell[a]);
            tMax[a] = (boundary - org[a]) / dir[a];
            tDelta[a] = std::fabs(1.0 / dir[a]);
        }
    }
    axis = enterAxis;
    for (;;)
    {
        const u8 value = v.at(cell[0], cell[1], cell[2]);
        if (value != 0)
        {
            hx = cell[0];
            hy = cell[1];
            hz = cell[2];
            return true;
        }
        int a = 0;
        if (tMax[1] < tMax[a]) a = 1;
        if (tMax[2] < tMax[a]) a = 2;
        cell[a] += step[a];
        if (cell[a] < 0 || cell[a] >= int(size[a]))
            return false;
        tMax[a] += tDelta[a];
        axis = a;
    }
}

} // namespace

bool namedAsHeightmap(const char* path)
{
    const std::string text = path;
    const size_t slash = text.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    return name.size() > 6 && name.compare(0, 2, "hm") == 0 &&
           name.compare(name.size() - 4, 4, ".vxo") == 0;
}

std::vector<video::SColor> renderPreview(const PlainVolume& v, const PreviewView& view)
{
    const double yaw = view.yawDegrees * kRadiansPerDegree;
    const double pitch = view.pitchDegrees * kRadiansPerDegree;
    const int side = view.side;
    const Shading shading = shadingFor(v, view.terrain);

    const Vec f = {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const Vec r = {std::cos(yaw), 0.0, -std::sin(yaw)};  // up x forward
    const Vec u = {f.y * r.z - f.z * r.y, f.z * r.x - f.x * r.z, f.x * r.y - f.y * r.x};
    const Vec c = {v.sizeX * 0.5, v.sizeY * 0.5, v.sizeZ * 0.5};
    const double radius = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) + 1.0;
    const double cellsPerPixel = 2.0 * radius / side;

    std::vector<video::SColor> pixels(size_t(side) * size_t(side), kBackdrop);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px)
        {
            const double sx = (px + 0.5 - side * 0.5) * cellsPerPixel;
            const double sy = (side * 0.5 - py - 0.5) * cellsPerPixel;
            const Vec o = {c.x + r.x * sx + u.x * sy - f.x * 2.0 * radius,
                           c.y + r.y * sx + u.y * sy - f.y * 2.0 * radius,
                           c.z + r.z * sx + u.z * sy - f.z * 2.0 * radius};
            int hx, hy, hz, axis;
            if (castRay(v, o, f, hx, hy, hz, axis))
            {
                const u8 value = v.at(hx, hy, hz);
                // A value beyond the palette is drawn white, as the demo draws it.
                const bool named = size_t(value) <= v.palette.size();
                const video::SColor white(0xFFFFFFFF);
                video::SColor& pixel = pixels[size_t(py) * size_t(side) + size_t(px)];
                if (view.lit)
                {
                    const int cell[3] = {hx, hy, hz};
                    pixel = lightFace(v, named ? v.palette[value - 1] : white, cell, axis, o, f);
                }
                else
                    pixel = shadeFace(named ? vxoShownColor(v.palette[value - 1]) : white, axis,
                                      f.y > 0.0, hy, shading);
            }
        }
    return pixels;
}

bool encodePreviewImage(video::IVideoDriver* driver, const std::vector<video::SColor>& pixels, int side,
                        const char* fileName, std::vector<u8>& bytes)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(u32(side), u32(side)));
    if (!image)
        return false;
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px)
            image->setPixel(u32(px), u32(py), pixels[size_t(py) * size_t(side) + size_t(px)]);
    const bool encoded = encodeImage(driver, image, fileName, bytes);
    image->drop();
    return encoded;
}
